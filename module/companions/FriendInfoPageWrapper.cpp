#include "FriendInfoPageWrapper.h"

#include "CompanionValues.h"
#include "FriendInfoPage.h"
#include "FriendRemarkEditPage.h"
#include "kit/Toast.h"
#include "shell/Navigator.h"

#include <QStackedLayout>

namespace companions {

FriendInfoPageWrapper::FriendInfoPageWrapper(QWidget* parent)
    : CompanionPage(QStringLiteral("friendInfoWrapper"), QStringLiteral("friendinfo"), Back::popOrFalse, parent)
{
    stack_ = new QStackedLayout(this);
    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("friendInfoWrapper.spinner"));
    stack_->addWidget(spinner_);
    installHandler();
    loadFriendInfo();
}

void FriendInfoPageWrapper::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadFriendInfo")) {
        loadFriendInfo();
        reply.success();
        return;
    }
    if (call.method == QLatin1String("onBackPressed")) {
        // The remark editor keeps unsaved changes from a back it did not agree to.
        shell::Navigator* nav = navigator();
        if (auto* editor = nav ? qobject_cast<QWidget*>(nav->top()) : nullptr;
            editor && editor->objectName() == QLatin1String("friendRemark") && nav->overlayCount() == 0) {
            static_cast<FriendRemarkEditPage*>(editor)->leave();
            reply.success(true);
            return;
        }
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> FriendInfoPageWrapper::loadFriendInfo()
{
    QPointer<FriendInfoPageWrapper> self(this);
    loading_ = true;
    stack_->setCurrentWidget(spinner_);
    kit::Progress::show(spinner_);
    if (page_) {
        page_->deleteLater();
        page_ = nullptr;
    }
    const veneer::MethodResponse info = co_await ask(QStringLiteral("getFriendInfo"));
    if (!self)
        co_return;
    if (!info.isSuccess()) {
        // text-check: allow (log text)
        log(QStringLiteral("获取好友信息失败: ") + errorText(info));
    } else if (!info.value.isNull()) {
        const QVariantMap m = info.value.toMap();
        basics_.friendId = text(m, "friendId");
        basics_.nickname = text(m, "nickname");
        basics_.avatarUrl = text(m, "avatarUrl");
        basics_.whatsUp = text(m, "whatsUp");
        if (!basics_.friendId.isEmpty()) {
            const veneer::MethodResponse remark
                = co_await ask(QStringLiteral("getRemark"), one(QStringLiteral("friendId"), basics_.friendId));
            if (!self)
                co_return;
            if (remark.isSuccess() && !remark.value.isNull())
                basics_.remark = text(remark.value.toMap(), "remark");
        }
    }
    loading_ = false;
    showPage();
}

void FriendInfoPageWrapper::showPage()
{
    kit::Progress::hide(spinner_);
    FriendInfoActions actions;
    // text-check: allow (log text)
    actions.chat = [this] { action(QStringLiteral("openChat"), QStringLiteral("打开聊天失败: ")); };
    // text-check: allow (log text)
    actions.voiceCall = [this] { action(QStringLiteral("voiceCall"), QStringLiteral("语音通话失败: ")); };
    // text-check: allow (log text)
    actions.videoCall = [this] { action(QStringLiteral("videoCall"), QStringLiteral("视频通话失败: ")); };
    actions.back = [this] { handleBack(); };
    page_ = new FriendInfoPage(basics_, actions, this);
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
}

void FriendInfoPageWrapper::action(const QString& method, const QString& failurePrefix)
{
    tell(method, one(QStringLiteral("friendId"), basics_.friendId), failurePrefix);
}

void FriendInfoPageWrapper::handleBack()
{
    // text-check: allow (log text)
    closeOrPop(QStringLiteral("关闭好友资料页面失败: "));
}

} // namespace companions
