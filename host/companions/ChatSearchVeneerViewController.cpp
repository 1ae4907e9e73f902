#include "companions/ChatSearchVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "im/base/GroupEntity.h"
#include "im/files/AvatarHelper.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "os/DispatchQueue.h"
#include "screens/ChatScreen.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QPointer>

using veneer::MethodReply;

ChatSearchVeneerViewController* ChatSearchVeneerViewController::createWithGroupInfo(
    const std::shared_ptr<GroupEntity>& group)
{
    auto* host = new ChatSearchVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::white);
    host->groupInfo_ = group;
    return host;
}

ChatSearchVeneerViewController* ChatSearchVeneerViewController::createWithUid(
    const QString& uid, const QString& chatTitle)
{
    auto* host = new ChatSearchVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::white);
    host->singleUid_ = uid;
    host->singleChatTitle_ = chatTitle;
    return host;
}

QVariantMap ChatSearchVeneerViewController::resultRow(const MsgDetailContentDTO& message, RowCache& cache)
{
    // A message stored without a time has none to show.
    const qint64 seconds = message.date.isValid() ? message.date.toSecsSinceEpoch() : 0;
    const bool hasTime = seconds > 0;
    QString timeStr = QStringLiteral("");
    if (hasTime) {
        auto minute = cache.minutes.find(seconds / 60);
        if (minute == cache.minutes.end()) {
            minute = cache.minutes.insert(
                seconds / 60, message.date.toLocalTime().toString(QStringLiteral("MM-dd HH:mm")));
        }
        timeStr = *minute;
    }
    auto avatar = cache.avatars.find(message.senderId);
    if (avatar == cache.avatars.end()) {
        avatar = cache.avatars.insert(message.senderId,
            message.senderId.isEmpty() ? QStringLiteral("")
                                       : orEmpty(AvatarHelper::getUserAvatarDownloadURL(message.senderId)));
    }
    return { { QStringLiteral("msgId"), orEmpty(message.fp) },
        { QStringLiteral("senderId"), orEmpty(message.senderId) },
        { QStringLiteral("senderName"), orEmpty(message.senderDisplayName) },
        { QStringLiteral("senderAvatar"), *avatar }, { QStringLiteral("content"), orEmpty(message.text) },
        { QStringLiteral("timeStr"), timeStr },
        { QStringLiteral("timestamp"), hasTime ? qlonglong(seconds) * 1000 : qlonglong(0) } };
}

QVariantList ChatSearchVeneerViewController::searchRows(int chatType, const QString& uidOrGid, const QString& keyword)
{
    QList<MsgDetailContentDTO> found;
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        found = ChatHistoryTable().searchMessagesDetail(db, chatType, uidOrGid, keyword);
    });
    QVariantList rows;
    rows.reserve(found.size());
    RowCache cache;
    for (const MsgDetailContentDTO& m : found)
        rows.append(resultRow(m, cache));
    return rows;
}

void ChatSearchVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getSearchContext"), [this](const QVariantMap&, MethodReply& reply) {
        if (isSingle()) {
            reply.success(QVariantMap { { QStringLiteral("uid"), orEmpty(singleUid_) },
                { QStringLiteral("chatType"), QStringLiteral("single") },
                { QStringLiteral("chatTitle"), orEmpty(singleChatTitle_) } });
            return;
        }
        reply.success(
            QVariantMap { { QStringLiteral("groupId"), groupInfo_ ? orEmpty(groupInfo_->g_id()) : orEmpty({}) },
                { QStringLiteral("chatType"), QStringLiteral("group") },
                { QStringLiteral("chatTitle"), groupInfo_ ? orEmpty(groupInfo_->g_name()) : orEmpty({}) } });
    });
    table.add(QStringLiteral("searchMessages"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString keyword = text(args, QStringLiteral("keyword"));
        if (keyword.isEmpty()) {
            reply.success(QVariantList());
            return;
        }
        // The host's own mode decides the chat, whatever the page sends.
        const int chatType = isSingle() ? 0 : 1;
        const QString id = isSingle() ? singleUid_ : (groupInfo_ ? orEmpty(groupInfo_->g_id()) : QStringLiteral(""));
        answerLater(reply, [chatType, id, keyword] { return QVariant(searchRows(chatType, id, keyword)); });
    });
    table.add(QStringLiteral("openMessage"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString msgId = text(args, QStringLiteral("msgId"));
        reply.success();
        postNavigation([this, msgId] { openMessage(msgId); });
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
    table.add(
        QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

void ChatSearchVeneerViewController::openMessage(const QString& msgId)
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    const QList<ViewController*> stack = nav->viewControllers();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto* chat = dynamic_cast<ChatScreen*>(*it);
        if (!chat)
            continue;
        // Back to the chat (the search and what opened it leave), then the
        // message is marked once the chat shows again.
        QPointer<ViewController> target(*it);
        nav->popToViewController(*it, true);
        DispatchQueue::main().after(kHighlightDelayMs, [target, msgId] {
            if (auto* screen = target ? dynamic_cast<ChatScreen*>(target.data()) : nullptr)
                screen->setHighlightOnceMsgFingerprint(msgId);
        });
        return;
    }
    closeHost();
}
