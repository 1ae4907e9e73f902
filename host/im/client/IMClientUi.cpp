#include "im/client/IMClientUi.h"

#include "im/base/AppHooks.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/PromtHelper.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "os/DispatchQueue.h"
#include "os/LocalNotifications.h"
#include "os/Log.h"
#include "ui/Toast.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace {
std::atomic<IMClientUi*> installed { nullptr };
}

void IMClientUi::showToastInfo(const QString& text)
{
    showToast(BasicTool::localizedString(QStringLiteral("general_prompt")), text);
}

void IMClientUi::showToastWarn(const QString& text)
{
    showToast(BasicTool::localizedString(QStringLiteral("general_warn")), text);
}

void IMClientUi::showToastError(const QString& text)
{
    showToast(BasicTool::localizedString(QStringLiteral("general_error")), text);
}

void IMClientUi::showToast(const QString& title, const QString& content)
{
    Log::info(QStringLiteral("[IMClientUi] toast: %1 %2").arg(title, content));
    // Some IM flows report from their own queues; the toast is a widget.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() != app->thread()) {
        DispatchQueue::main().async([title, content] { IMClientUi::current().showToast(title, content); });
        return;
    }
    Toast::showText(content, nullptr, title, Toast::infoIcon());
}

void IMClientUi::showLocalPush(
    const QString& body, const QString& identifier, bool playSound, const QVariantMap& userInfo)
{
    LocalNotificationRequest request;
    request.identifier = identifier;
    request.userInfo = userInfo;
    request.body = QStringLiteral("💡%1").arg(body);
    request.sound = playSound && UserDefaultsToolKits::isAPPMsgToneOpen();
    LocalNotifications::instance().add(request);
}

void IMClientUi::cancelAllLocalPush()
{
    LocalNotifications::instance().removeAllDelivered();
    LocalNotifications::instance().removeAllPending();
}

void IMClientUi::showAlertAndGotoLogin(const QString& title, const QString& content)
{
    BasicTool::showAlertAndGotoLogin(title, content);
}

void IMClientUi::showAlertWarn(const QString& content)
{
    BasicTool::showAlert(BasicTool::localizedString(QStringLiteral("general_tip")), content,
        BasicTool::localizedString(QStringLiteral("general_confirm_btn")));
}

void IMClientUi::showAlert(const QString& title, const QString& content, const QString& button)
{
    BasicTool::showAlert(title, content, button);
}

void IMClientUi::showConfirm(const QString& title, const QString& content, const QString& okTitle,
    const QString& cancelTitle, std::function<void()> onOk, std::function<void()> onCancel)
{
    BasicTool::areYouSureAlert(
        title, content, okTitle, cancelTitle, AppHooks::mainViewController(), std::move(onOk), std::move(onCancel));
}

void IMClientUi::switchToMainViewController()
{
    Log::info(QStringLiteral("[IMClientUi] 切换到主界面"));
}

void IMClientUi::goUserViewController(NavigationController*)
{
    Log::info(QStringLiteral("[IMClientUi] 打开个人资料界面"));
}

void IMClientUi::goFriendInfoViewController(NavigationController*, const std::shared_ptr<UserEntity>& user, bool)
{
    Log::info(QStringLiteral("[IMClientUi] 打开用户信息界面: uid=%1").arg(user ? user->user_uid() : QString()));
}

void IMClientUi::goInviteFriendViewController(NavigationController*, const QString&)
{
    Log::info(QStringLiteral("[IMClientUi] 打开邀请好友界面"));
}

void IMClientUi::goGroupInfoViewControllerV2(NavigationController*, const std::shared_ptr<GroupEntity>& group)
{
    Log::info(QStringLiteral("[IMClientUi] 打开群信息界面: gid=%1").arg(group ? group->g_id() : QString()));
}

void IMClientUi::playMessageReceivedSound()
{
    if (UserDefaultsToolKits::isAPPMsgToneOpen())
        PromtHelper::sharedInstance().sw_playSoundFromCVXMessagesBundleWithName(
            QStringLiteral("message_received"), QStringLiteral("wav"));
}

void IMClientUi::playMessageSentSound()
{
    if (UserDefaultsToolKits::isAPPMsgToneOpen())
        PromtHelper::sharedInstance().sw_playSoundFromCVXMessagesBundleWithName(
            QStringLiteral("message_sent"), QStringLiteral("wav"));
}

void IMClientUi::playTixintPromt()
{
    PromtHelper::sharedInstance().tixintPromt();
}

QString IMClientUi::localizedString(const QString& key)
{
    return BasicTool::localizedString(key);
}

IMClientUi& IMClientUi::current()
{
    static IMClientUi fallback;
    IMClientUi* ui = installed.load();
    return ui ? *ui : fallback;
}

void IMClientUi::setCurrent(IMClientUi* ui)
{
    installed.store(ui);
}
