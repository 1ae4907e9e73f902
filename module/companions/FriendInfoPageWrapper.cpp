#include "FriendInfoPageWrapper.h"

#include "CompanionValues.h"
#include "FriendInfoPage.h"
#include "FriendRemarkEditPage.h"
#include "shell/Navigator.h"

namespace companions {

FriendInfoPageWrapper::FriendInfoPageWrapper(QWidget* parent)
    : InfoPageHome(QStringLiteral("friendInfoWrapper"), QStringLiteral("friendinfo"), parent)
{
    load();
}

FriendInfoPage* FriendInfoPageWrapper::page() const
{
    return static_cast<FriendInfoPage*>(shownPage());
}

void FriendInfoPageWrapper::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadFriendInfo")) {
        load();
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

QCoro::Task<void> FriendInfoPageWrapper::fetch()
{
    QPointer<FriendInfoPageWrapper> self(this);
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
}

QWidget* FriendInfoPageWrapper::makePage()
{
    FriendInfoActions actions;
    // text-check: allow (log text)
    actions.chat = [this] { action(QStringLiteral("openChat"), QStringLiteral("打开聊天失败: ")); };
    // text-check: allow (log text)
    actions.voiceCall = [this] { action(QStringLiteral("voiceCall"), QStringLiteral("语音通话失败: ")); };
    // text-check: allow (log text)
    actions.videoCall = [this] { action(QStringLiteral("videoCall"), QStringLiteral("视频通话失败: ")); };
    actions.back = [this] { handleBack(); };
    return new FriendInfoPage(basics_, actions, this);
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
