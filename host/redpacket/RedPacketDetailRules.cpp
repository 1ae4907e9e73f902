#include "redpacket/RedPacketDetailRules.h"

#include "os/JsonRead.h"
#include "redpacket/RedPacketAmounts.h"
#include "redpacket/RedPacketTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using redpackettexts::text;

namespace redpacketdetail {
namespace {
std::optional<QJsonObject> answered(const QString& reply)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || JsonRead::int64(doc.object().value("code"), JsonRead::NumericText) != 0)
        return std::nullopt;
    return doc.object();
}

QString textOf(const QJsonValue& v)
{
    return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers).value_or(QString());
}

int intOf(const QJsonValue& v)
{
    return int(JsonRead::int64(v, JsonRead::NumericText).value_or(0));
}
} // namespace

std::optional<Header> statusReply(const QString& reply)
{
    const std::optional<QJsonObject> o = answered(reply);
    if (!o)
        return std::nullopt;
    Header h;
    if (const QString c = textOf(o->value("currency")); !c.isEmpty())
        h.currency = c;
    h.senderUid = textOf(o->value("sender_uid"));
    h.greeting = textOf(o->value("message"));
    if (h.greeting.isEmpty())
        h.greeting = text("greeting");
    h.amount = textOf(o->value("amount"));
    if (h.amount.isEmpty())
        h.amount = QStringLiteral("0");
    h.total = amountLine(h.amount, h.currency);
    h.count = intOf(o->value("count"));
    h.claimedCount = intOf(o->value("claimed_count"));
    h.status = intOf(o->value("status"));
    if (const QString claimed = textOf(o->value("claimed_amount")); !claimed.isEmpty())
        h.claimedAmount = claimed;
    h.receiverUid = textOf(o->value("receiver_uid"));
    h.alreadyClaimed = JsonRead::boolean(o->value("already_claimed"), JsonRead::BoolAsNumber).value_or(false);
    return h;
}

std::optional<QList<ClaimRecord>> recordsReply(
    const QString& reply, const QString& ownUid, const FriendName& friendName)
{
    const std::optional<QJsonObject> o = answered(reply);
    if (!o)
        return std::nullopt;
    QList<ClaimRecord> records;
    for (const QJsonValue& row : o->value("records").toArray()) {
        const QJsonArray r = row.toArray();
        if (!row.isArray() || r.size() < 4)
            continue;
        ClaimRecord c { textOf(r.at(0)), textOf(r.at(1)), {}, textOf(r.at(2)), textOf(r.at(3)), {} };
        c.claimerName = resolveUserName(c.claimerUid, ownUid, friendName);
        records.append(c);
    }
    return records;
}

QString statusLine(int taken, int count, int status)
{
    if ((taken >= count && count > 0) || status == 2)
        return text("detail_all_taken").arg(count);
    if (status == 3)
        return text("expired");
    return text("detail_taken").arg(taken).arg(count);
}

QString resolveUserName(const QString& uid, const QString& ownUid, const FriendName& friendName)
{
    if (uid.isEmpty())
        return text("user");
    if (uid == ownUid)
        return text("me");
    if (const QString nick = friendName ? friendName(uid) : QString(); !nick.isEmpty())
        return nick;
    return text("user_uid").arg(uid.size() < 9 ? uid : uid.right(4));
}

QString senderLine(const QString& senderUid, const QString& ownUid, const FriendName& friendName)
{
    QString who = text("user");
    if (!senderUid.isEmpty() && senderUid == ownUid)
        who = text("me");
    else if (const QString nick = friendName && !senderUid.isEmpty() ? friendName(senderUid) : QString();
        !nick.isEmpty())
        who = nick;
    return text("of").arg(who);
}

int bestLuckyIndex(const QList<ClaimRecord>& records)
{
    int best = -1;
    base::Decimal top;
    for (int i = 0; i < records.size(); ++i) {
        const base::Decimal value = redpacketamounts::leadingAmount(records[i].claimAmount);
        if (value > top) {
            top = value;
            best = i;
        }
    }
    return best;
}

QString formatTimestamp(const QString& millis, const QDateTime& now, const QTimeZone& zone)
{
    const qint64 ms = millis.trimmed().toLongLong();
    if (ms <= 0)
        return {};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QDate today = now.toTimeZone(zone).date();
    const QString time = at.toString(QStringLiteral("HH:mm"));
    if (at.date() == today)
        return time;
    if (at.date() == today.addDays(-1))
        return text("yesterday") + QLatin1Char(' ') + time;
    return at.toString(QStringLiteral("MM-dd HH:mm"));
}

QString pageStatusLine(const Header& header)
{
    if (header.status == 2)
        return text("detail_all_taken").arg(header.count);
    if (header.status == 3)
        return text("page_expired");
    return text("page_taken").arg(header.claimedCount).arg(header.count).arg(header.claimedAmount, header.currency);
}

QString pageClaimerName(const QString& uid, const FriendName& friendName)
{
    const QString nick = friendName && !uid.isEmpty() ? friendName(uid) : QString();
    return nick.isEmpty() ? text("user_uid").arg(uid) : nick;
}

QString pageSenderLine(const QString& senderUid, const FriendName& friendName)
{
    const QString nick = friendName && !senderUid.isEmpty() ? friendName(senderUid) : QString();
    return text("of").arg(nick.isEmpty() ? text("user") : nick);
}

std::optional<QString> pageOwnAmount(const QList<ClaimRecord>& records, const QString& ownUid, const QString& currency)
{
    std::optional<QString> own;
    for (const ClaimRecord& r : records)
        if (!ownUid.isEmpty() && r.claimerUid == ownUid)
            own = amountLine(r.claimAmount.isEmpty() ? QStringLiteral("0") : r.claimAmount, currency);
    return own;
}

QString amountLine(const QString& amount, const QString& currency)
{
    return redpacketamounts::withCurrency(redpacketamounts::leadingAmount(amount), currency);
}

} // namespace redpacketdetail
