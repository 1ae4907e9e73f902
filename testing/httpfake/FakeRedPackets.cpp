#include "FakeRedPackets.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>

namespace fakehttp {

namespace {
constexpr qint64 kScale = 100'000'000;
constexpr qint64 kMinShare = kScale / 100; // 0.01

QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

int intOf(const QJsonValue& v)
{
    return v.isString() ? v.toString().toInt() : v.toInt();
}

QJsonObject refused(int code, const QString& message)
{
    return QJsonObject { { "code", code }, { "message", message } };
}
} // namespace

FakeRedPackets::FakeRedPackets(MembersOf membersOf)
    : membersOf_(std::move(membersOf))
    , nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    expiry_.setSingleShot(true);
    expiry_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&expiry_, &QTimer::timeout, &nam_, [this] { expireDue(); });
}

std::optional<qint64> FakeRedPackets::units(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,10})(?:\\.(\\d{0,8}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(2).leftJustified(8, QLatin1Char('0'));
    return m.captured(1).toLongLong() * kScale + fraction.toLongLong();
}

QString FakeRedPackets::text(qint64 units)
{
    QString s = QStringLiteral("%1.%2").arg(units / kScale).arg(units % kScale, 8, 10, QLatin1Char('0'));
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

void FakeRedPackets::create(const QString& actor, const QJsonObject& data, std::function<void(const QJsonObject&)> done)
{
    const auto refused = [&done](int code, const QString& message) { done(fakehttp::refused(code, message)); };
    const QString gid = textOf(data.value("group_id"));
    const bool group = data.contains("group_id");
    // A one-to-one packet is a normal one, whatever the client called it.
    const int type = group ? intOf(data.value("type")) : 1;
    const int count = type == 3 || !group ? 1 : intOf(data.value("count"));
    const std::optional<qint64> total = units(textOf(data.value("amount")));
    const QString token = textOf(data.value("tolvana_token"));
    if (type < 1 || type > 3)
        return refused(1, QStringLiteral("红包类型无效"));
    if (!total || *total <= 0 || count < 1)
        return refused(1, QStringLiteral("红包金额无效"));
    if (token.isEmpty())
        return refused(1, QStringLiteral("请先登录 Tolvana 钱包"));
    if (group && !membersOf_(gid).contains(actor))
        return refused(1, QStringLiteral("不在群内"));
    const QString exclusive = textOf(data.value("exclusive_uid"));
    if (type == 3 && (exclusive.isEmpty() || exclusive == actor || !membersOf_(gid).contains(exclusive)))
        return refused(1, QStringLiteral("专属红包的接收者不在群内"));
    if (type != 3 && group && count > membersOf_(gid).size())
        return refused(1, QStringLiteral("红包个数不能超过群成员数"));
    if (*total < kMinShare * count)
        return refused(1, QStringLiteral("红包金额过小，每个红包至少0.01"));

    Packet p;
    const QString id = QStringLiteral("rp%1").arg(++serial_);
    p.fields = data;
    p.fields.remove("tolvana_token");
    p.fields.insert("packet_id", id);
    p.fields.insert("sender_uid", actor);
    p.fields.insert("count", count);
    p.fields.insert("type", type);
    p.fields.insert("amount", text(*total));
    if (!data.contains("currency"))
        p.fields.insert("currency", QStringLiteral("USDT"));
    p.senderToken = token;
    // Normal packets: equal shares, the rest of the division in the last one.
    // Lucky packets: each at least 0.01, the rest spread at random.
    // Shares are whole cents when the total is.
    const qint64 step = *total % kMinShare == 0 ? kMinShare : 1;
    if (type == 2) {
        QRandomGenerator random(quint32(qHash(id)));
        qint64 rest = (*total - kMinShare * count) / step;
        for (int i = 0; i < count - 1; ++i) {
            const qint64 cap = rest * 2 / (count - i);
            const qint64 extra = std::min(cap > 0 ? qint64(random.bounded(quint64(cap) + 1)) : 0, rest);
            p.shares.append(kMinShare + extra * step);
            rest -= extra;
        }
        p.shares.append(kMinShare + rest * step);
    } else {
        const qint64 each = *total / count / step * step;
        for (int i = 0; i < count - 1; ++i)
            p.shares.append(each);
        p.shares.append(*total - each * (count - 1));
    }
    p.fields.insert("trade_no", QStringLiteral("T%1").arg(serial_));
    packets_.insert(id, p);
    order_.append(id);
    pay(id, std::move(done));
}

void FakeRedPackets::pay(const QString& id, std::function<void(const QJsonObject&)> done)
{
    const QJsonObject made { { "code", 0 }, { "message", "ok" }, { "packet_id", id },
        { "trade_no", packets_[id].fields.value("trade_no") } };
    Packet& p = packets_[id];
    if (finance_.isEmpty()) {
        inForce(id);
        done(made);
        return;
    }
    post(QStringLiteral("/api/redpacket/pay"), p.senderToken,
        QJsonObject {
            { "packet_id", id }, { "currency", p.fields.value("currency") }, { "amount", p.fields.value("amount") } },
        [this, id, made, done = std::move(done)](bool ok, const QString& msg) {
            if (!packets_.contains(id)) {
                done(refused(404, QStringLiteral("红包不存在")));
                return;
            }
            Packet& paid = packets_[id];
            if (ok && paid.status == 0)
                inForce(id);
            if (!ok) {
                const QString why = msg.isEmpty() ? QStringLiteral("支付失败") : msg;
                paid.fields.insert("pay_error", why);
                done(refused(1, why));
                return;
            }
            done(made);
        });
}

void FakeRedPackets::inForce(const QString& id)
{
    Packet& p = packets_[id];
    p.status = 1;
    p.endsMs = nowMs_() + lifetimeMs_;
    armExpiry();
}

void FakeRedPackets::armExpiry()
{
    qint64 first = std::numeric_limits<qint64>::max();
    for (const Packet& p : std::as_const(packets_))
        if (p.status == 1 && p.endsMs > 0)
            first = std::min(first, p.endsMs);
    if (first == std::numeric_limits<qint64>::max()) {
        expiry_.stop();
        return;
    }
    // A timer that fires before its time finds nothing due and is set again;
    // any call on packets checks too.
    const qint64 wait = std::clamp<qint64>(first - nowMs_(), 0, std::numeric_limits<int>::max());
    expiry_.start(int(wait));
}

void FakeRedPackets::expireDue()
{
    const qint64 now = nowMs_();
    for (const QString& id : order_) {
        const Packet& p = packets_[id];
        if (p.status == 1 && p.endsMs > 0 && now >= p.endsMs)
            expire(id);
    }
    armExpiry();
}

void FakeRedPackets::refundRest(const QString& id)
{
    const Packet& p = packets_[id];
    qint64 rest = 0;
    for (qint64 share : p.shares)
        rest += share;
    if (finance_.isEmpty() || rest <= 0)
        return;
    post(QStringLiteral("/api/redpacket/refund"), p.senderToken,
        QJsonObject { { "packet_id", id }, { "amount", text(rest) } }, [this, id](bool ok, const QString& msg) {
            if (packets_.contains(id) && !ok)
                packets_[id].fields.insert("refund_error", msg.isEmpty() ? QStringLiteral("退回失败") : msg);
        });
}

void FakeRedPackets::credit(const QString& id, const QString& claimerToken, qint64 amount)
{
    if (finance_.isEmpty())
        return;
    post(QStringLiteral("/api/redpacket/claim"), claimerToken,
        QJsonObject { { "packet_id", id }, { "amount", text(amount) } }, [](bool, const QString&) { });
}

void FakeRedPackets::post(const QString& path, const QString& token, const QJsonObject& body,
    std::function<void(bool ok, const QString& msg)> done)
{
    QUrl url = finance_;
    url.setPath(url.path() + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = nam_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        done(reply->error() == QNetworkReply::NoError && answer.value("code").toInt() == 200,
            answer.value("msg").toString());
    });
}

QJsonObject FakeRedPackets::status(const QString& actor, const QJsonObject& data)
{
    expireDue();
    const auto it = packets_.constFind(textOf(data.value("packet_id")));
    if (it == packets_.constEnd())
        return refused(404, QStringLiteral("红包不存在"));
    QJsonObject out { { "code", 0 }, { "message", "ok" }, { "status", it->status } };
    for (const char* k :
        { "amount", "currency", "count", "sender_uid", "receiver_uid", "message", "type", "pay_error" })
        if (it->fields.contains(QLatin1String(k)))
            out.insert(QLatin1String(k), it->fields.value(QLatin1String(k)));
    qint64 claimed = 0;
    bool mine = false;
    for (const QJsonValue& row : it->claims) {
        claimed += units(row.toArray().at(2).toString()).value_or(0);
        mine = mine || row.toArray().at(1).toString() == actor;
    }
    out.insert("claimed_count", int(it->claims.size()));
    out.insert("claimed_amount", text(claimed));
    out.insert("already_claimed", mine);
    return out;
}

QJsonObject FakeRedPackets::claim(const QString& actor, const QJsonObject& data)
{
    expireDue();
    const QString id = textOf(data.value("packet_id"));
    auto it = packets_.find(id);
    if (it == packets_.end())
        return refused(404, QStringLiteral("红包不存在"));
    Packet& p = *it;
    for (const QJsonValue& row : p.claims)
        if (row.toArray().at(1).toString() == actor)
            return refused(409, QStringLiteral("已经领取过了"));
    if (p.status == 2)
        return refused(410, QStringLiteral("红包已领完"));
    if (p.status == 3)
        return refused(410, QStringLiteral("红包已过期"));
    if (p.status != 1)
        return refused(403, QStringLiteral("红包尚未生效"));
    const int type = intOf(p.fields.value("type"));
    const QString gid = textOf(p.fields.value("group_id"));
    const bool allowed = p.fields.contains("group_id")
        ? membersOf_(gid).contains(actor) && (type != 3 || textOf(p.fields.value("exclusive_uid")) == actor)
        : textOf(p.fields.value("receiver_uid")) == actor;
    if (!allowed)
        return refused(
            403, type == 3 ? QStringLiteral("专属红包，仅指定成员可领取") : QStringLiteral("无权领取该红包"));
    const qint64 share = p.shares.takeFirst();
    p.claims.append(QJsonArray { QStringLiteral("c%1").arg(++serial_), actor, text(share), QString::number(nowMs_()) });
    if (p.shares.isEmpty())
        p.status = 2;
    credit(id, textOf(data.value("tolvana_token")), share);
    return QJsonObject { { "code", 0 }, { "message", "ok" }, { "claim_amount", text(share) },
        { "currency", p.fields.value("currency") } };
}

QJsonObject FakeRedPackets::records(const QJsonObject& data) const
{
    const auto it = packets_.constFind(textOf(data.value("packet_id")));
    if (it == packets_.constEnd())
        return refused(404, QStringLiteral("红包不存在"));
    return QJsonObject { { "code", 0 }, { "message", "ok" }, { "records", it->claims } };
}

void FakeRedPackets::expire(const QString& packetId)
{
    auto it = packets_.find(packetId);
    if (it == packets_.end() || it->status == 2 || it->status == 3)
        return;
    const bool wasInForce = it->status == 1;
    it->status = 3;
    if (wasInForce)
        refundRest(packetId);
}

void FakeRedPackets::setPaid(const QString& packetId, bool paid)
{
    auto it = packets_.find(packetId);
    if (it == packets_.end())
        return;
    if (paid)
        inForce(packetId);
    else
        it->status = 0;
}

QJsonObject FakeRedPackets::packet(const QString& packetId) const
{
    const auto it = packets_.constFind(packetId);
    if (it == packets_.constEnd())
        return {};
    QJsonObject out = it->fields;
    out.insert("status", it->status);
    out.insert("claims", it->claims);
    return out;
}

QJsonObject FakeRedPackets::saveState() const
{
    QJsonObject packets;
    for (auto it = packets_.cbegin(); it != packets_.cend(); ++it) {
        QJsonArray shares;
        for (qint64 share : it->shares)
            shares.append(text(share));
        packets.insert(it.key(),
            QJsonObject { { "fields", it->fields }, { "senderToken", it->senderToken }, { "status", it->status },
                { "shares", shares }, { "claims", it->claims }, { "endsMs", it->endsMs } });
    }
    return QJsonObject { { "packets", packets }, { "order", QJsonArray::fromStringList(order_) },
        { "serial", serial_ } };
}

void FakeRedPackets::restoreState(const QJsonObject& state)
{
    packets_.clear();
    const QJsonObject packets = state.value("packets").toObject();
    for (auto it = packets.begin(); it != packets.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Packet p;
        p.fields = o.value("fields").toObject();
        p.senderToken = o.value("senderToken").toString();
        p.status = o.value("status").toInt();
        for (const QJsonValue& share : o.value("shares").toArray())
            p.shares.append(units(share.toString()).value_or(0));
        p.claims = o.value("claims").toArray();
        p.endsMs = o.value("endsMs").toInteger();
        packets_.insert(it.key(), p);
    }
    order_.clear();
    for (const QJsonValue& id : state.value("order").toArray())
        order_.append(id.toString());
    serial_ = std::max(serial_, state.value("serial").toInt());
    // Packets whose time ran out while no server ran expire now, the others
    // at their end.
    const qint64 now = nowMs_();
    for (Packet& p : packets_)
        if (p.status == 1 && p.endsMs == 0)
            p.endsMs = now + lifetimeMs_; // kept before packets had an end
    expireDue();
}

} // namespace fakehttp
