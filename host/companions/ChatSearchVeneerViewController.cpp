#include "companions/ChatSearchVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "im/base/GroupEntity.h"
#include "im/files/AvatarHelper.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteResultSet.h"
#include "os/DispatchQueue.h"
#include "os/LibSqlite.h"
#include "screens/ChatScreen.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "veneer/StandardMessageCodec.h"

#include <QHash>
#include <QPointer>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <vector>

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

namespace {

// A found message as read from its row (see ChatHistoryTable::searchMessagesDetail).
struct Found {
    QString msgId;
    QString senderId;
    QString senderName;
    QString content;
    qint64 seconds = 0;
};

// What the rows of one search share: the senders' avatar addresses and the
// times already formatted, by minute (one formatter for the search). A chat's
// rows mostly repeat the last row's sender and minute: those are kept apart.
struct RowCache {
    QHash<QString, QString> avatars;
    QHash<qint64, QString> minutes;
    std::optional<QString> senderId;
    QString avatar;
    qint64 minute = -1;
    QString timeStr;
};

QVariant resultRow(Found&& message, RowCache& cache)
{
    // A message stored without a time (or with one no date holds) has none to show.
    const qint64 seconds = message.seconds;
    const bool hasTime = seconds > 0 && seconds <= std::numeric_limits<qint64>::max() / 1000;
    if (hasTime && seconds / 60 != cache.minute) {
        auto minute = cache.minutes.find(seconds / 60);
        if (minute == cache.minutes.end()) {
            minute = cache.minutes.insert(
                seconds / 60, QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("MM-dd HH:mm")));
        }
        cache.minute = seconds / 60;
        cache.timeStr = *minute;
    }
    if (message.senderId != cache.senderId) {
        auto avatar = cache.avatars.find(message.senderId);
        if (avatar == cache.avatars.end()) {
            avatar = cache.avatars.insert(message.senderId,
                message.senderId.isEmpty()
                    ? message.senderId
                    : CompanionHost::orEmpty(AvatarHelper::getUserAvatarDownloadURL(message.senderId)));
        }
        cache.senderId = message.senderId;
        cache.avatar = *avatar;
    }
    // The entries in key order, as a map of them is sent: one block for the
    // row where a map takes a node per key, and a search can find thousands.
    veneer::MapEntries row;
    row.reserve(7);
    row.emplace_back(QStringLiteral("content"), std::move(message.content));
    row.emplace_back(QStringLiteral("msgId"), std::move(message.msgId));
    row.emplace_back(QStringLiteral("senderAvatar"), cache.avatar);
    row.emplace_back(QStringLiteral("senderId"), std::move(message.senderId));
    row.emplace_back(QStringLiteral("senderName"), std::move(message.senderName));
    row.emplace_back(QStringLiteral("timeStr"), hasTime ? cache.timeStr : QStringLiteral(""));
    row.emplace_back(QStringLiteral("timestamp"), hasTime ? qlonglong(seconds) * 1000 : qlonglong(0));
    return QVariant::fromValue(std::move(row));
}

// The text of a column, "" for none.
QString textOf(const SqliteResultSet& row, int column)
{
    QString text = row.stringForColumn(column);
    return text.isNull() ? QStringLiteral("") : text;
}

// A column whose text a chat's rows mostly repeat (the sender's id and name):
// the same bytes as the last row's give the last row's text again, without
// a new one.
class RepeatedText {
public:
    explicit RepeatedText(int column)
        : column_(column)
    {
    }
    QString read(const SqliteResultSet& row)
    {
        sqlite3_stmt* stmt = row.handle();
        if (!stmt || LIBSQLITE(sqlite3_column_type)(stmt, column_) != SQLITE_TEXT) {
            bytes_.reset();
            return textOf(row, column_);
        }
        const auto* data = reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt, column_));
        const QByteArrayView bytes(data, LIBSQLITE(sqlite3_column_bytes)(stmt, column_));
        if (!bytes_ || *bytes_ != bytes) {
            bytes_ = bytes.toByteArray();
            text_ = textOf(row, column_);
        }
        return text_;
    }

private:
    int column_;
    std::optional<QByteArray> bytes_;
    QString text_;
};

} // namespace

std::optional<QVariantList> ChatSearchVeneerViewController::searchRows(
    int chatType, const QString& uidOrGid, const QString& keyword)
{
    // Only the columns are read on the database queue; the rows are made here.
    std::vector<Found> found;
    bool read = false;
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        RepeatedText senderId(1), senderName(2);
        read = ChatHistoryTable().searchMessagesDetail(
            db, chatType, uidOrGid, keyword, [&](const SqliteResultSet& row) {
                found.push_back(
                    { textOf(row, 5), senderId.read(row), senderName.read(row), textOf(row, 4), row.longForColumn(3) });
            });
    });
    if (!read)
        return std::nullopt;
    QVariantList rows;
    rows.reserve(qsizetype(found.size()));
    RowCache cache;
    for (Found& message : found)
        rows.append(resultRow(std::move(message), cache));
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
        answerLater(
            reply,
            [chatType, id, keyword]() -> std::optional<QVariant> {
                const std::optional<QVariantList> rows = searchRows(chatType, id, keyword);
                return rows ? std::optional<QVariant>(*rows) : std::nullopt;
            },
            QStringLiteral("The chat's messages"));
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
