#include "contacts/GroupChatHistory.h"

#include "im/base/BasicTool.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/IMProviders.h"
#include "im/store/MsgSummaryContentDTO.h"
#include "os/Clock.h"
#include "screens/SearchSections.h"
#include "screens/ViewControllerFactory.h"
#include "ui/ProgressHUD.h"

#include <QPointer>

void GroupChatHistory::searhHistory(NavigationController* nav, int searchResultChatType, const QString& dataId)
{
    auto summary = std::make_shared<MsgSummaryContentDTO>();
    summary->chatType = searchResultChatType;
    summary->dataId = dataId;
    ViewControllerFactory::goSearchViewController(nav, { std::make_shared<MsgDetailContent>(summary) }, QString(), true);
}

void GroupChatHistory::clearHistory(int alarmType, const QString& dataId, QWidget* viewForHud)
{
    QPointer<QWidget> view(viewForHud);
    if (view)
        ProgressHUD::showHUDAddedTo(view)->setLabelText(QStringLiteral("处理中，请稍候.."));
    // The providers' lists live on the main queue; the stored rows go through
    // the database queue, so nothing here waits on the disk.
    AlarmsProvider::clearHistoryMessages(alarmType, dataId, true, nullptr, true);
    if (const auto alarms = IMProviders::alarms())
        alarms->updateAlarmContentAndTime(alarmType, dataId, QString(), Clock::current().now(), true);
    if (view) {
        ProgressHUD::hideHUDForView(view, false);
        BasicTool::showUserDefintToast(QStringLiteral("清空成功"), view);
    }
}
