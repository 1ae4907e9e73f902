#include "chat/ChatInfoViewController.h"

#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/client/IMClientManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/store/MsgSummaryContentDTO.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/SearchSections.h"
#include "screens/ViewControllerFactory.h"
#include "ui/ProgressHUD.h"

#include <QPointer>
#include <exception>

void ChatInfoViewController::clearHistory(
    int alarmType, const QString& dataId, QWidget* viewForHud, std::function<void(bool)> done)
{
    QPointer<QWidget> view(viewForHud);
    // This indicator, not the newest one of the view: the toast that says the
    // history is gone is a HUD of the same view, shown before this one goes.
    QPointer<ProgressHUD> progress;
    if (view) {
        progress = ProgressHUD::showHUDAddedTo(view, true);
        progress->setLabelText(kWorking());
    }
    // The chat's list is shared with an open chat screen, which reads it on
    // the main queue: it is emptied there, its stored rows on the database
    // queue by the provider.
    DispatchQueue::main().async([alarmType, dataId, view, progress, done] {
        bool cleared = false;
        const bool known = alarmType == AlarmDto::FriendChat || alarmType == AlarmDto::StrangerChat
            || alarmType == AlarmDto::GroupChat;
        try {
            if (known) {
                AlarmsProvider::clearHistoryMessages(alarmType, dataId, true, nullptr, true);
                if (const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider())
                    alarms->updateAlarmContentAndTime(alarmType, dataId, QString(), Clock::current().now(), true);
                cleared = true;
            } else {
                Log::warn(QStringLiteral("【清空聊天记录】无效的alarmType=%1").arg(alarmType));
            }
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("【清空聊天记录】出错了：%1").arg(QString::fromUtf8(e.what())));
        }
        if (cleared) {
            if (view)
                BasicTool::showUserDefintToast(kCleared(), view);
        } else {
            BasicTool::showAlert(BasicTool::localizedString(QStringLiteral("general_tip")), kFailed(),
                BasicTool::localizedString(QStringLiteral("general_confirm_btn")));
        }
        if (progress)
            progress->hideAnimated(false);
        if (done)
            done(cleared);
    });
}

void ChatInfoViewController::searhHistory(NavigationController* nav, int searchChatType, const QString& dataId)
{
    auto summary = std::make_shared<MsgSummaryContentDTO>();
    summary->chatType = searchChatType;
    summary->dataId = dataId;
    ViewControllerFactory::goSearchViewController(
        nav, { std::make_shared<MsgDetailContent>(summary) }, QString(), true);
}
