#include "im/client/QueryOfflineChatMsgAsync.h"

#include "im/base/BasicTool.h"
#include "im/client/ChatDataHelper.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/OfflineMsgDTO.h"
#include "im/client/TChatDataHelper.h"
#include "im/client/TMessageSender.h"
#include "im/core/QoS4ReciveDaemon.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "im/store/MsgBody4Group.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

void QueryOfflineChatMsgAsync::storeRows(
    std::shared_ptr<const QList<QVariantMap>> rows, qsizetype from, quint64 session)
{
    if (!IMClientManager::sharedInstance().isCurrentSession(session)) {
        Log::info(QStringLiteral("【QueryOfflineChatMsgAsync】离线消息存储中途已注销，其余%1条丢弃.")
                .arg(rows->size() - from));
        return;
    }
    const qsizetype last = std::min(rows->size(), from + kRowsPerTurn);
    qsizetype to = from;
    {
        // A turn's rows are stored in one transaction (on the database's queue).
        MessagesProvider::StoreBatch batch;
        QElapsedTimer turn;
        turn.start();
        while (to < last && (to == from || turn.elapsed() < kTurnBudgetMs))
            storeRow(rows->at(to++));
    }
    if (to < rows->size()) {
        DispatchQueue::main().async([rows, to, session] { storeRows(rows, to, session); });
        return;
    }
    // Thousands of parsed rows take a while to free: a worker lets them go.
    DispatchQueue::global().async([rows = std::move(rows)] { });
}

void QueryOfflineChatMsgAsync::storeRow(const QVariantMap& row)
{
    const OfflineMsgDTO m = OfflineMsgDTO::fromMap(row);
    const QString fp = m.msg_content2;
    if (!fp.isEmpty() && QoS4ReciveDaemon::sharedInstance().hasRecieved(fp)) {
        Log::info(QStringLiteral("【QueryOfflineChatMsgAsync】离线消息fp=%1已通过长连接收到过，本条是重复消息，忽略！")
                .arg(fp));
        return;
    }
    const QDateTime date = m.getHistoryTime2Date();
    if (m.isGroupMessage()) {
        const MsgBody4Group body = MsgBody4Group::constructGroupChatMsgBody(
            m.msg_type, m.user_uid, m.nickName, m.group_id, m.msg_content, m.parent_fp, m.be_at);
        GChatDataHelper::addChatMessageDataIncoming(fp, m.group_id, m.group_name, body, date, false, false, &m);
        return;
    }
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    if (roster && roster->isUserInRoster(m.user_uid)) {
        ChatDataHelper::addChatMessageData_incoming(
            fp, m.msg_content, date, false, false, m.msg_type, roster->getFriendInfoByUid(m.user_uid), &m);
    } else {
        const MsgBody4Guest body = TMessageSender::constructTempChatMsgDTO(
            m.msg_type, m.user_uid, m.nickName, m.friend_user_uid, m.msg_content);
        TChatDataHelper::addChatMessageData_incoming(fp, body, date, false, false, &m);
    }
}

void QueryOfflineChatMsgAsync::doIt(const QString& friendUid, QWidget* hudParentView)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const QString uid = me ? me->user_uid() : QString();
    const bool withHud = hudParentView != nullptr;
    const quint64 session = IMClientManager::sharedInstance().session();
    HttpRestHelper::sharedInstance().submitGetOfflineChatMessagesToServer(
        uid, friendUid,
        [withHud, session, uid](bool ok, QList<QVariantMap> rows, RestOutcome outcome) {
            if (!IMClientManager::sharedInstance().isCurrentSession(session)) {
                Log::info(QStringLiteral("【QueryOfflineChatMsgAsync】uid=%1的离线消息返回时已注销，本次结果丢弃.")
                        .arg(Log::id(uid)));
                return;
            }
            if (outcome == RestOutcome::Transport)
                return;
            if (!ok) {
                Log::warn(QStringLiteral("【QueryOfflineChatMsgAsync】离线消息从服务端获取失败."));
                if (withHud)
                    IMClientUi::current().showToastWarn(
                        BasicTool::localizedString(QStringLiteral("im_offline_fetch_failed")));
                return;
            }
            storeRows(std::make_shared<const QList<QVariantMap>>(std::move(rows)), 0, session);
        },
        hudParentView);
}
