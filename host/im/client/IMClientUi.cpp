#include "im/client/IMClientUi.h"

#include "im/base/BasicTool.h"
#include "im/base/PromtHelper.h"
#include "im/base/UserDefaultsToolKits.h"
#include "os/LocalNotifications.h"
#include "os/Log.h"

#include <atomic>

namespace {
std::atomic<IMClientUi*> installed{nullptr};
}

void IMClientUi::showToastInfo(const QString& text)
{
    Log::info(QStringLiteral("[IMClientUi] toast(info): %1").arg(text));
}

void IMClientUi::showToastWarn(const QString& text)
{
    Log::info(QStringLiteral("[IMClientUi] toast(warn): %1").arg(text));
}

void IMClientUi::showToastError(const QString& text)
{
    Log::info(QStringLiteral("[IMClientUi] toast(error): %1").arg(text));
}

void IMClientUi::showToast(const QString& title, const QString& content)
{
    Log::info(QStringLiteral("[IMClientUi] toast: %1 %2").arg(title, content));
}

void IMClientUi::showLocalPush(const QString& body, const QString& identifier, bool playSound)
{
    LocalNotificationRequest request;
    request.identifier = identifier;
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
    BasicTool::showAlert(QStringLiteral("提示"), content, QStringLiteral("确定"));
}

void IMClientUi::playMessageReceivedSound()
{
    if (UserDefaultsToolKits::isAPPMsgToneOpen())
        PromtHelper::sharedInstance().sw_playSoundFromCVXMessagesBundleWithName(QStringLiteral("message_received"),
                                                                                QStringLiteral("wav"));
}

void IMClientUi::playMessageSentSound()
{
    if (UserDefaultsToolKits::isAPPMsgToneOpen())
        PromtHelper::sharedInstance().sw_playSoundFromCVXMessagesBundleWithName(QStringLiteral("message_sent"),
                                                                                QStringLiteral("wav"));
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
