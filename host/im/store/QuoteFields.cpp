#include "im/store/QuoteFields.h"

#include "im/base/TimeTool.h"
#include "im/store/MyDataBase.h"
#include "im/store/QuoteMeta.h"
#include "im/store/RevokedMeta.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Clock.h"
#include "os/LibSqlite.h"
#include "os/Log.h"

#include <QTimeZone>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace {

// Stands for "no upper bound" when a before-anchor is not found.
const qint64 kNoUpperBound = 9999999999999LL;

int typeColumn(bool withParent)
{
    return withParent ? 6 : 5;
}

// Read order: senderId, senderDisplayName, date, text, packet fingerprint,
// [parent fingerprint,] msgType, the six quote columns, the send state.
QString readColumns(bool withParent)
{
    return QStringLiteral("senderId,senderDisplayName,date,text,finger_print_of_protocal,")
        + (withParent ? QStringLiteral("finger_print_of_parent,") : QString()) + QStringLiteral("msgType,")
        + QuoteFields::quoteColumns().join(QLatin1Char(',')) + QStringLiteral(",send_status,resent");
}

int sendStatusColumn(bool withParent)
{
    return typeColumn(withParent) + 7;
}

// The chat's newest row as the recent list shows it (no parent, quote or send state).
CVXMessage::Ptr messageFromRow(const SqliteResultSet& rs, bool withParent)
{
    // An instant in UTC: screens show it in the device's zone (TimeTool), and a
    // local-time date would look the zone up on every comparison of a page.
    auto m = std::make_shared<CVXMessage>(rs.stringForColumn(0), rs.stringForColumn(1),
        QDateTime::fromSecsSinceEpoch(rs.longForColumn(2), Qt::UTC), rs.stringForColumn(3),
        int(rs.intOrDefault(typeColumn(withParent), -1)));
    m->fingerPrintOfProtocal = rs.stringForColumn(4);
    return m;
}

// Decodes a page's columns straight from the row: no value goes through a
// variant, NULL texts cost nothing, and the few texts that repeat down a page
// (the two senders, their names, quoted senders) share one string.
class PageRowReader {
public:
    explicit PageRowReader(sqlite3_stmt* stmt)
        : stmt_(stmt)
    {
    }

    // NULL reads as a null string (the text of a NULL column is nullptr).
    QString text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt_, column));
        return bytes ? QString::fromUtf8(bytes, LIBSQLITE(sqlite3_column_bytes)(stmt_, column)) : QString();
    }

    QString repeated(int column)
    {
        const auto* bytes = reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt_, column));
        if (!bytes)
            return QString();
        const int size = LIBSQLITE(sqlite3_column_bytes)(stmt_, column);
        const int c = column < kColumns ? column : kColumns - 1;
        Seen* seen = seen_[c];
        for (int i = 0; i < kSlots; ++i) {
            if (seen[i].used && seen[i].bytes.size() == size
                && std::memcmp(seen[i].bytes.constData(), bytes, size) == 0)
                return seen[i].text;
        }
        Seen& slot = seen[next_[c]++ % kSlots];
        slot.used = true;
        slot.bytes = QByteArray(bytes, size);
        slot.text = QString::fromUtf8(bytes, size);
        return slot.text;
    }

    // The integer in a column; fallback for NULL, empty text or text that is
    // not a number (numbers kept as text, such as a content type, read too).
    qint64 number(int column, qint64 fallback) const
    {
        switch (LIBSQLITE(sqlite3_column_type)(stmt_, column)) {
        case SQLITE_INTEGER:
            return LIBSQLITE(sqlite3_column_int64)(stmt_, column);
        case SQLITE_NULL:
            return fallback;
        case SQLITE_TEXT: {
            const auto* digits = reinterpret_cast<const char*>(LIBSQLITE(sqlite3_column_text)(stmt_, column));
            const int size = LIBSQLITE(sqlite3_column_bytes)(stmt_, column);
            if (const std::optional<qint64> plain = plainNumber(digits, size))
                return *plain;
            const QByteArray text = QByteArray::fromRawData(digits, size).trimmed();
            bool ok = false;
            const qint64 n = text.isEmpty() ? 0 : text.toLongLong(&ok);
            return ok ? n : fallback;
        }
        default:
            return qint64(LIBSQLITE(sqlite3_column_double)(stmt_, column));
        }
    }

private:
    // A short run of digits with an optional sign (a content type such as
    // "0"), read without copying; anything else goes the general way.
    static std::optional<qint64> plainNumber(const char* text, int size)
    {
        if (!text || size <= 0 || size > 18)
            return std::nullopt;
        int i = text[0] == '-' || text[0] == '+' ? 1 : 0;
        if (i == size)
            return std::nullopt;
        qint64 n = 0;
        for (; i < size; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            n = n * 10 + (text[i] - '0');
        }
        return text[0] == '-' ? -n : n;
    }

    static constexpr int kColumns = 16;
    static constexpr int kSlots = 4;
    struct Seen {
        bool used = false;
        QByteArray bytes;
        QString text;
    };
    sqlite3_stmt* stmt_;
    Seen seen_[kColumns][kSlots];
    int next_[kColumns] = {};
};

QString tag(const QString& helper, const char* operation)
{
    return helper + QLatin1Char('.') + QLatin1String(operation);
}

} // namespace

const QString& QuoteFields::MessageTable::insertSql() const
{
    std::call_once(insertSqlOnce_, [this] {
        QStringList columns { QStringLiteral("_acount_uid"), chatColumn, QStringLiteral("senderId"),
            QStringLiteral("senderDisplayName"), QStringLiteral("date"), QStringLiteral("text"),
            QStringLiteral("msgType"), QStringLiteral("finger_print_of_protocal") };
        if (withParent)
            columns << QStringLiteral("finger_print_of_parent");
        columns += quoteColumns();
        columns << QStringLiteral("send_status");
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    });
    return insertSql_;
}

const QString& QuoteFields::MessageTable::pageSql(bool beforeFp, bool beforeTime, bool afterFp, bool limit) const
{
    const int shape = (beforeFp ? 1 : 0) | (beforeTime ? 2 : 0) | (afterFp ? 4 : 0) | (limit ? 8 : 0);
    std::lock_guard<std::mutex> lock(pageSqlLock_);
    QString& sql = pageSql_[shape];
    if (!sql.isEmpty())
        return sql;
    // The unary + keeps the age test off the insert-time index, so the page is
    // read in row-id order straight off the (owner, chat, _id) index and stops
    // after its rows, whatever the size of the chat.
    QString condition = QStringLiteral("_acount_uid = ? AND ") + chatColumn
        + QStringLiteral(" = ? AND +_update_time > datetime(?, '-365 day')");
    // Anchors are looked up among the owner's rows only: another account's
    // fingerprint must not move this account's page.
    const QString anchor = QStringLiteral("(SELECT MIN(_id) FROM %1 WHERE finger_print_of_protocal = ? AND "
                                          "_acount_uid = ?)")
                               .arg(name);
    if (beforeFp)
        condition += QStringLiteral(" AND _id < COALESCE(%1, ?)").arg(anchor);
    else if (beforeTime)
        condition += QStringLiteral(" AND +date < ?");
    if (afterFp)
        condition += QStringLiteral(" AND _id >= COALESCE(%1, 0)").arg(anchor);
    condition += QStringLiteral(" ORDER BY _id DESC");
    if (limit)
        condition += QStringLiteral(" LIMIT 100");
    sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(readColumns(withParent), name, condition);
    return sql;
}

QStringList QuoteFields::quoteColumns()
{
    return { QLatin1String(COLUMN_QUOTE_FP), QLatin1String(COLUMN_QUOTE_SENDER_UID),
        QLatin1String(COLUMN_QUOTE_SENDER_NICK), QLatin1String(COLUMN_QUOTE_STATUS),
        QLatin1String(COLUMN_QUOTE_CONTENT), QLatin1String(COLUMN_QUOTE_TYPE) };
}

QString QuoteFields::windowDate()
{
    // Formatting today's local date costs a time-zone look-up; a page asks for
    // it every time, and it changes at most once a day.
    thread_local qint64 minute = -1;
    thread_local QString date;
    const qint64 now = Clock::current().nowMs() / 60000;
    if (now != minute) {
        minute = now;
        date = TimeTool::getCurrentDatePartStr();
    }
    return date;
}

QVariantList QuoteFields::quoteValues(const QuoteMeta& q)
{
    return { MyDataBase::nullSafe(q.quote_fp), MyDataBase::nullSafe(q.quote_sender_uid),
        MyDataBase::nullSafe(q.quote_sender_nick), q.quote_status, MyDataBase::nullSafe(q.quote_content),
        q.quote_type };
}

std::unique_ptr<SqliteResultSet> QuoteFields::queryMessages(SqliteConnection& db, const MessageTable& t,
    const QString& owner, const QString& condition, const QVariantList& args) const
{
    return queryOwnerRows(
        db, t.name, readColumns(t.withParent), owner, condition, args, tag(t.helper, "queryHistoryImpl"));
}

QList<CVXMessage::Ptr> QuoteFields::findPage(SqliteConnection& db, const MessageTable& t, const QString& owner,
    const QString& chatId, const QString& afterFp, const QString& beforeFp, qint64 beforeDatetime, bool limit) const
{
    const bool byFp = !beforeFp.isEmpty();
    const bool byTime = !byFp && beforeDatetime >= 1;
    const bool after = !afterFp.isEmpty();
    QVariantList args;
    args.reserve(7);
    args << owner << chatId << windowDate();
    if (byFp)
        args << beforeFp << owner << kNoUpperBound;
    else if (byTime)
        args << beforeDatetime;
    if (after)
        args << afterFp << owner;
    const QString& sql = t.pageSql(byFp, byTime, after, limit);
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-%1] 组织完成的查询语句：%2").arg(tag(t.helper, "queryHistoryImpl"), sql));

    QList<CVXMessage::Ptr> out;
    auto rs = db.executeQuery(sql, args);
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "findHistory"));
        return out;
    }
    if (limit)
        out.reserve(100);
    PageRowReader row(rs->handle());
    const int type = typeColumn(t.withParent);
    const int quote = type + 1;
    const int sendStatus = sendStatusColumn(t.withParent);
    while (rs->next()) {
        // An instant in UTC: screens show it in the device's zone (TimeTool),
        // and a local-time date would look the zone up on every comparison.
        auto m = std::make_shared<CVXMessage>(row.repeated(0), row.repeated(1),
            QDateTime::fromSecsSinceEpoch(row.number(2, 0), Qt::UTC), row.text(3), int(row.number(type, -1)));
        m->fingerPrintOfProtocal = row.text(4);
        if (t.withParent)
            m->fingerPrintOfParent = row.text(5);
        m->quote_fp = row.text(quote);
        m->quote_sender_uid = row.repeated(quote + 1);
        m->quote_sender_nick = row.repeated(quote + 2);
        m->quote_status = int(row.number(quote + 3, 0));
        m->quote_content = row.text(quote + 4);
        m->quote_type = int(row.number(quote + 5, 0));
        // Rows stored before the send state was kept read as delivered.
        m->sendStatus = int(row.number(sendStatus, 1));
        m->sendStatusSecondary = 0;
        m->resent = row.number(sendStatus + 1, 0) != 0;
        out << std::move(m);
    }
    if (rs->hadError()) {
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "findHistory"));
        out.clear();
    }
    return out;
}

bool QuoteFields::insertMessage(SqliteConnection& db, const MessageTable& t, const QString& owner,
    const QString& chatId, const CVXMessage* cme) const
{
    if (!cme) {
        Log::error(QStringLiteral("[sqlite-%1] 未知的text类型：%2").arg(t.helper, QStringLiteral("(null)")));
        return false;
    }
    // What others sent has arrived: only our own messages can still be sending or failed.
    return insertMessage(db, t, owner, chatId, cme->senderId, cme->senderDisplayName,
        cme->date.isValid() ? cme->date.toSecsSinceEpoch() : 0, cme->text, QString::number(cme->msgType),
        cme->fingerPrintOfProtocal, cme->fingerPrintOfParent, *cme, cme->isOutgoing() ? cme->sendStatus : 1);
}

bool QuoteFields::insertMessage(SqliteConnection& db, const MessageTable& t, const QString& owner,
    const QString& chatId, const QString& senderId, const QString& senderDisplayName, qint64 date, const QString& text,
    const QString& msgType, const QString& fp, const QString& parentFp, const QuoteMeta& quote,
    const QVariant& sendStatus) const
{
    QVariantList args { MyDataBase::nullSafe(owner), MyDataBase::nullSafe(chatId), MyDataBase::nullSafe(senderId),
        MyDataBase::nullSafe(senderDisplayName), date, MyDataBase::nullSafe(text), MyDataBase::nullSafe(msgType),
        MyDataBase::nullSafe(fp) };
    if (t.withParent)
        args << MyDataBase::nullSafe(parentFp);
    args += quoteValues(quote);
    args << sendStatus;
    const QString& sql = t.insertSql();
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("[sqlite-%1.insertHistory] 组织完成的SQL语句：%2").arg(t.helper, sql));
    const bool ok = db.executeUpdate(sql, args);
    if (!ok)
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "insertHistory"));
    return ok;
}

CVXMessage::Ptr QuoteFields::lastMessage(
    SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& chatId) const
{
    auto rs = queryMessages(db, t, owner, t.chatColumn + QStringLiteral(" = ? ORDER BY _id DESC LIMIT 1"), { chatId });
    if (!rs)
        return nullptr;
    CVXMessage::Ptr m;
    if (rs->next())
        m = messageFromRow(*rs, t.withParent);
    rs->close();
    return m;
}

bool QuoteFields::deleteOld(
    SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& chatId) const
{
    return deleteWhere(db, t.name,
        QStringLiteral("_acount_uid = ? AND %1 = ? AND _update_time <= datetime(?, '-365 day')").arg(t.chatColumn),
        { owner, chatId, windowDate() }, tag(t.helper, "deleteOldHistory"));
}

bool QuoteFields::deleteChat(
    SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& chatId) const
{
    return deleteWhere(db, t.name, QStringLiteral("_acount_uid = ? AND %1 = ?").arg(t.chatColumn), { owner, chatId },
        tag(t.helper, "deleteHistory"));
}

bool QuoteFields::deleteByFingerprint(SqliteConnection& db, const MessageTable& t, const QString& owner,
    const QString& chatId, const QString& column, const QString& fp, const QString& operation) const
{
    return deleteWhere(db, t.name, QStringLiteral("_acount_uid = ? AND %1 = ? AND %2 = ?").arg(t.chatColumn, column),
        { owner, chatId, fp }, t.helper + QLatin1Char('.') + operation);
}

bool QuoteFields::revoke(SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& chatId,
    const QString& fp, const RevokedMeta& meta) const
{
    const QString logTag = QStringLiteral("[sqlite-%1.updateForRevoke]").arg(t.helper);
    if (fp.isEmpty()) {
        Log::error(logTag + QStringLiteral(" 无效的指纹码"));
        return false;
    }
    Log::debug(QStringLiteral("********************************** updateForRevoke-%1 START").arg(t.revokeLabel));
    // Both updates stay inside the one chat, whatever fingerprint a peer names.
    const QString revokeSql = QStringLiteral("UPDATE %1 SET msgType = ?, text = ? WHERE _acount_uid = ? AND %2 = ? "
                                             "AND %3 = ?")
                                  .arg(t.name, t.chatColumn, t.revokeColumn);
    Log::debug(logTag + QStringLiteral(" 组织完成的SQL语句：") + revokeSql);
    const bool ok
        = db.executeUpdate(revokeSql, { QStringLiteral("91"), MyDataBase::nullSafe(meta.toJSON()), owner, chatId, fp });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "updateForRevoke"));
    Log::debug(logTag + QStringLiteral(" 更新结果: %1").arg(ok));

    const QString quoteSql
        = QStringLiteral("UPDATE %1 SET quote_status = 1 WHERE _acount_uid = ? AND %2 = ? AND quote_fp = ?")
              .arg(t.name, t.chatColumn);
    Log::debug(logTag + QStringLiteral(" 组织完成的SQL语句：") + quoteSql);
    const bool quoteOk = db.executeUpdate(quoteSql, { owner, chatId, fp });
    if (!quoteOk)
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "updateForRevoke-quote"));
    Log::debug(logTag + QStringLiteral(" 更新结果: %1").arg(quoteOk));
    Log::debug(QStringLiteral("********************************** updateForRevoke-%1 END").arg(t.revokeLabel));
    return ok;
}

bool QuoteFields::updateText(
    SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& fp, const QString& newText) const
{
    const QString logTag = QStringLiteral("[sqlite-%1.updateMessageText]").arg(t.helper);
    if (fp.isEmpty()) {
        Log::error(logTag + QStringLiteral(" 无效的指纹码"));
        return false;
    }
    const QString sql
        = QStringLiteral("UPDATE %1 SET text = ? WHERE _acount_uid = ? AND finger_print_of_protocal = ?").arg(t.name);
    Log::debug(logTag + QStringLiteral(" 组织完成的SQL语句：") + sql);
    const bool ok = db.executeUpdate(sql, { MyDataBase::nullSafe(newText), owner, fp });
    Log::debug(logTag + QStringLiteral(" 更新结果: %1, fp=%2").arg(QString::number(ok), fp));
    return ok;
}

bool QuoteFields::markResent(SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& fp) const
{
    if (fp.isEmpty())
        return false;
    const bool ok = db.executeUpdate(
        QStringLiteral("UPDATE %1 SET resent = 1 WHERE _acount_uid = ? AND finger_print_of_protocal = ?").arg(t.name),
        { owner, fp });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "markResent"));
    return ok;
}

bool QuoteFields::updateSendStatus(
    SqliteConnection& db, const MessageTable& t, const QString& owner, const QString& fp, int sendStatus) const
{
    if (fp.isEmpty())
        return false;
    const bool ok = db.executeUpdate(
        QStringLiteral("UPDATE %1 SET send_status = ? WHERE _acount_uid = ? AND finger_print_of_protocal = ?")
            .arg(t.name),
        { sendStatus, owner, fp });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, tag(t.helper, "updateSendStatus"));
    return ok;
}
