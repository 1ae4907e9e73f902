#include "GroupInfoPageWrapper.h"

#include "CompanionValues.h"
#include "GroupInfoPage.h"
#include "kit/Toast.h"

#include <QStackedLayout>

namespace companions {

GroupInfoPageWrapper::GroupInfoPageWrapper(QWidget* parent)
    : CompanionPage(QStringLiteral("groupInfoWrapper"), QStringLiteral("groupinfo"), Back::popOrFalse, parent)
{
    stack_ = new QStackedLayout(this);
    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("groupInfoWrapper.spinner"));
    stack_->addWidget(spinner_);
    installHandler();
    loadGroupInfo();
}

void GroupInfoPageWrapper::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadGroupInfo")) {
        answerAfter(loadGroupInfo(), reply, {});
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> GroupInfoPageWrapper::loadGroupInfo()
{
    QPointer<GroupInfoPageWrapper> self(this);
    loading_ = true;
    stack_->setCurrentWidget(spinner_);
    kit::Progress::show(spinner_);
    if (page_) {
        page_->deleteLater();
        page_ = nullptr;
    }
    const veneer::MethodResponse info = co_await ask(QStringLiteral("getGroupInfo"));
    if (!self)
        co_return;
    if (!info.isSuccess())
        // text-check: allow (log text)
        log(QStringLiteral("获取群聊信息失败: ") + errorText(info));
    else if (info.value.typeId() == QMetaType::QVariantMap)
        values_ = GroupInfoValues::fromReply(info.value.toMap());
    loading_ = false;
    showPage();
}

void GroupInfoPageWrapper::showPage()
{
    kit::Progress::hide(spinner_);
    page_ = new GroupInfoPage(values_, [this] { handleBack(); }, this);
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
}

void GroupInfoPageWrapper::handleBack()
{
    // text-check: allow (log text)
    closeOrPop(QStringLiteral("关闭群聊信息页面失败: "));
}

} // namespace companions
