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
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <QWidget>

// A pull's records as the worker makes them, kRowsPerTurn at a time, so
// that the first rows are stored while the rest are still being made. The
// main thread takes them in order; one turn of it is queued at a time.
struct QueryOfflineChatMsgAsync::PulledRows {
    QMutex mutex;
    QList<QList<OfflineMsgDTO>> chunks; // made and not yet stored, oldest first
    bool turnQueued = false;
    bool dropped = false; // the session ended: nothing more is made or stored

    // Called by the worker with the next chunk, in order; false once the
    // rows are dropped.
    static bool add(const std::shared_ptr<PulledRows>& pulled, QList<OfflineMsgDTO> chunk, quint64 session)
    {
        {
            QMutexLocker lock(&pulled->mutex);
            if (pulled->dropped)
                return false;
            pulled->chunks.append(std::move(chunk));
            if (pulled->turnQueued)
                return true;
            pulled->turnQueued = true;
        }
        DispatchQueue::main().async([pulled, session] { storeRows(pulled, 0, session); });
        return true;
    }
};

void QueryOfflineChatMsgAsync::storeRows(std::shared_ptr<PulledRows> pulled, qsizetype from, quint64 session)
{
    QList<OfflineMsgDTO> chunk;
    {
        QMutexLocker lock(&pulled->mutex);
        if (!IMClientManager::sharedInstance().isCurrentSession(session)) {
            qsizetype left = -from;
            for (const QList<OfflineMsgDTO>& c : std::as_const(pulled->chunks))
                left += c.size();
            pulled->chunks.clear();
            pulled->dropped = true;
            pulled->turnQueued = false;
            lock.unlock();
            Log::info(QStringLiteral("【QueryOfflineChatMsgAsync】离线消息存储中途已注销，其余%1条丢弃.").arg(left));
            return;
        }
        // A shared copy: the worker may add chunks meanwhile.
        chunk = pulled->chunks.first();
    }
    const qsizetype last = std::min(chunk.size(), from + kRowsPerTurn);
    qsizetype to = from;
    {
        // A turn's rows are stored in one transaction (on the database's queue).
        MessagesProvider::StoreBatch batch;
        QElapsedTimer turn;
        turn.start();
        while (to < last && (to == from || turn.elapsed() < kTurnBudgetMs))
            storeRow(chunk.at(to++));
    }
    {
        QMutexLocker lock(&pulled->mutex);
        if (to == chunk.size()) {
            pulled->chunks.removeFirst();
            to = 0;
        }
        if (pulled->chunks.isEmpty()) {
            pulled->turnQueued = false;
            return;
        }
    }
    DispatchQueue::main().async([pulled = std::move(pulled), to, session] { storeRows(pulled, to, session); });
}

void QueryOfflineChatMsgAsync::storeRow(const OfflineMsgDTO& m)
{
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
    HttpRestHelper::sharedInstance().submitGetOfflineChatMessagesTextToServer(
        uid, friendUid,
        [withHud, session, uid](bool ok, QString rows, RestOutcome outcome) {
            if (!IMClientManager::sharedInstance().isCurrentSession(session)) {
                Log::info(QStringLiteral("【QueryOfflineChatMsgAsync】uid=%1的离线消息返回时已注销，本次结果丢弃.")
                        .arg(Log::id(uid)));
                return;
            }
            if (outcome == RestOutcome::Transport)
                return;
            if (!ok || rows.isEmpty()) {
                Log::warn(QStringLiteral("【QueryOfflineChatMsgAsync】离线消息从服务端获取失败."));
                if (withHud)
                    IMClientUi::current().showToastWarn(
                        BasicTool::localizedString(QStringLiteral("im_offline_fetch_failed")));
                return;
            }
            // The list is parsed and its rows become messages' records once,
            // on a worker, handed over in chunks; the main thread only stores them.
            DispatchQueue::global().async([rows = std::move(rows), session] {
                const QJsonArray list = QJsonDocument::fromJson(rows.toUtf8()).array();
                const auto pulled = std::make_shared<PulledRows>();
                QList<OfflineMsgDTO> chunk;
                for (const QJsonValue& row : list) {
                    if (!row.isObject())
                        continue;
                    if (chunk.isEmpty())
                        chunk.reserve(kRowsPerTurn);
                    chunk.append(OfflineMsgDTO::fromJson(row.toObject()));
                    if (chunk.size() == kRowsPerTurn && !PulledRows::add(pulled, std::exchange(chunk, {}), session))
                        return;
                }
                if (!chunk.isEmpty())
                    PulledRows::add(pulled, std::move(chunk), session);
            });
        },
        hudParentView);
}
