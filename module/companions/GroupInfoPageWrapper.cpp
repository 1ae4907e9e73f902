#include "GroupInfoPageWrapper.h"

#include "CompanionValues.h"
#include "GroupInfoPage.h"

namespace companions {

GroupInfoPageWrapper::GroupInfoPageWrapper(QWidget* parent)
    : InfoPageHome(QStringLiteral("groupInfoWrapper"), QStringLiteral("groupinfo"), parent)
{
    load();
}

GroupInfoPage* GroupInfoPageWrapper::page() const
{
    return static_cast<GroupInfoPage*>(shownPage());
}

void GroupInfoPageWrapper::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadGroupInfo")) {
        answerAfter(load(), reply, {});
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> GroupInfoPageWrapper::fetch()
{
    QPointer<GroupInfoPageWrapper> self(this);
    const veneer::MethodResponse info = co_await ask(QStringLiteral("getGroupInfo"));
    if (!self)
        co_return;
    if (!info.isSuccess())
        // text-check: allow (log text)
        log(QStringLiteral("获取群聊信息失败: ") + errorText(info));
    else if (info.value.typeId() == QMetaType::QVariantMap)
        values_ = GroupInfoValues::fromReply(info.value.toMap());
}

QWidget* GroupInfoPageWrapper::makePage()
{
    return new GroupInfoPage(values_, [this] { handleBack(); }, this);
}

void GroupInfoPageWrapper::handleBack()
{
    // text-check: allow (log text)
    closeOrPop(QStringLiteral("关闭群聊信息页面失败: "));
}

} // namespace companions
