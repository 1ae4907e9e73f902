// The account, card, transfer, remittance, identity, announcement and shop
// payment routes of the finance fake.
#include "FakeFinance.h"
#include "httpfake/MultipartForm.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>

namespace fakefinance {
namespace {

QByteArray compactJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

fakehttp::Response ok(const QJsonValue& data = {})
{
    QJsonObject o { { "code", 200 }, { "msg", QStringLiteral("success") } };
    if (!data.isUndefined() && !data.isNull())
        o.insert("data", data);
    return fakehttp::Response::json(compactJson(o));
}

fakehttp::Response refuse(const QString& msg, int code = 400)
{
    return fakehttp::Response::json(compactJson({ { "code", code }, { "msg", msg } }));
}

QString queryValue(const fakehttp::Request& r, const char* key)
{
    return r.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

int queryInt(const fakehttp::Request& r, const char* key, int fallback)
{
    bool isNumber = false;
    const int value = queryValue(r, key).toInt(&isNumber);
    return isNumber ? value : fallback;
}

QJsonObject bodyOf(const fakehttp::Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// Card ids and amounts may come as numbers or as texts.
QString textOf(const QJsonValue& v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', v.toDouble() == qint64(v.toDouble()) ? 0 : 8);
    return v.toString();
}

// A payout currency the remittance offers, with its terms; its rate is the
// world's (FakeLedger::convert), as the exchange and the shop use it.
struct Payout {
    const char* code;
    const char* fixedFee; // USD
    const char* feeRate; // percent of the USD principal
    int method;
    const char* methodName;
    // Payout units one USD buys, as the rate queries state it.
    QString rate() const
    {
        return Money::format(FakeLedger::convert(Money::kScale, QStringLiteral("USD"), QLatin1String(code)));
    }
};

const QList<Payout>& payouts()
{
    static const QList<Payout> all { { "PHP", "2.00", "0.5", 1, "Bank account" },
        { "CNY", "2.00", "0.5", 2, "Bank card" }, { "HKD", "2.00", "0.5", 1, "Bank account" } };
    return all;
}

std::optional<Payout> payoutOf(const QString& code)
{
    for (const Payout& p : payouts())
        if (code.compare(QLatin1String(p.code), Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

} // namespace

QString FakeFinance::userOf(const fakehttp::Request& request, bool* allowed) const
{
    QByteArray auth = request.header("Authorization");
    if (auth.startsWith("Bearer "))
        auth = auth.mid(7);
    const QString token = QString::fromLatin1(auth);
    const bool valid = isLive(token);
    *allowed = valid || (!requireBearer_ && !requireToken_);
    if (!valid)
        return defaultEmail();
    const QByteArray payload
        = QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    const QString email = QJsonDocument::fromJson(payload).object().value("account").toString();
    return email.isEmpty() ? defaultEmail() : email;
}

bool FakeFinance::isLive(const QString& token) const
{
    if (!validTokens_.contains(token))
        return false;
    const QByteArray payload
        = QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonValue exp = QJsonDocument::fromJson(payload).object().value("exp");
    return !exp.isDouble() || qint64(exp.toDouble()) > QDateTime::currentSecsSinceEpoch();
}

void FakeFinance::serve(const QByteArray& method, const QString& path, Handler handler)
{
    server_.route(method, path, [this, path, handler](const fakehttp::Request& r) {
        authorizations_.append(r.header("Authorization"));
        fakehttp::Response failure;
        if (takeFailure(path, &failure))
            return failure;
        bool allowed = false;
        const QString email = userOf(r, &allowed);
        if (!allowed)
            return fakehttp::Response::json(compactJson({ { "code", 401 }, { "msg", "Unauthorized" } }), 401);
        fakehttp::Response response = handler(r, email);
        auto lost = lost_.find(path);
        if (lost != lost_.end() && lost->times > 0) {
            --lost->times;
            const fakehttp::Response gone = fakehttp::Response::make(lost->status, {}, "application/json");
            if (const std::function<void()> then = lost->then)
                then();
            return gone;
        }
        return response;
    });
}

void FakeFinance::addAccountRoutes()
{
    serve("GET", "/api/user/usertoken",
        [this](const fakehttp::Request&, const QString& email) { return ok(ledger_.userInfo(email)); });
    serve("GET", "/api/user/cash/history", [this](const fakehttp::Request& r, const QString& email) {
        return ok(FakeLedger::page(ledger_.account(email).cash, queryInt(r, "page", 1), queryInt(r, "size", 20),
            queryValue(r, "channel"), queryValue(r, "begin_time"), queryValue(r, "end_time")));
    });
    serve("GET", "/api/user/kwo/history", [this](const fakehttp::Request& r, const QString& email) {
        return ok(FakeLedger::page(ledger_.account(email).kwo, queryInt(r, "page", 1), queryInt(r, "size", 20),
            queryValue(r, "operate"), queryValue(r, "begin_time"), queryValue(r, "end_time")));
    });
    const auto channels = [](const fakehttp::Request&, const QString&) {
        QJsonArray options { QJsonObject { { "label", QStringLiteral("全部") } } };
        const QList<std::pair<int, QString>> kinds { { FakeLedger::Deposit, QStringLiteral("充值") },
            { FakeLedger::Transfer, QStringLiteral("转账") }, { FakeLedger::Exchange, QStringLiteral("兑换") },
            { FakeLedger::CardMove, QStringLiteral("卡片") }, { FakeLedger::Withdrawal, QStringLiteral("提现") },
            { FakeLedger::Payment, QStringLiteral("支付") } };
        for (const auto& [value, label] : kinds)
            options.append(QJsonObject { { "value", value }, { "label", label } });
        return ok(options);
    };
    serve("GET", "/api/user/cash/history/channel", channels);
    serve("GET", "/api/user/kwo/history/channel", channels);
    serve("GET", "/api/user/wallet/import", [](const fakehttp::Request&, const QString& email) {
        const QString tag = QString::number(qHash(email.toLower()) % 100000);
        return ok(QJsonObject { { "Tron(TRC20)", QStringLiteral("TQ4fakeDepositAddress%1").arg(tag) },
            { "BNB Smart Chain(BEP20)",
                QStringLiteral("0x00000000000000000000000000000000000%1").arg(tag, 5, QLatin1Char('0')) } });
    });
    serve("GET", "/api/announcement/list", [this](const fakehttp::Request& r, const QString&) {
        const int page = std::max(1, queryInt(r, "page", 1));
        const int size = std::max(0, queryInt(r, "size", 5));
        QJsonArray out;
        for (int i = (page - 1) * size; i < announcements_.size() && out.size() < size; ++i)
            out.append(announcements_.at(i));
        return ok(out);
    });
    serve("GET", "/api/announcement/detail", [this](const fakehttp::Request& r, const QString&) {
        const QString id = queryValue(r, "id");
        for (int i = 0; i < announcements_.size(); ++i) {
            QJsonObject item = announcements_.at(i).toObject();
            if (textOf(item.value("id")) != id)
                continue;
            item.insert("is_read", true);
            announcements_.replace(i, item);
            return ok(item);
        }
        return refuse(QStringLiteral("公告不存在"), 404);
    });
}

void FakeFinance::addCardRoutes()
{
    serve("GET", "/api/user/card/detail", [this](const fakehttp::Request& r, const QString& email) {
        const FakeLedger::Card* c = ledger_.card(email, queryValue(r, "id").toInt());
        return c ? ok(ledger_.cardJson(*c)) : refuse(QStringLiteral("卡片不存在"));
    });
    const auto move = [this](bool recharge) {
        return [this, recharge](const fakehttp::Request& r, const QString& email) {
            const QJsonObject body = bodyOf(r);
            FakeLedger::Card* c = ledger_.card(email, textOf(body.value("card_id")).toInt());
            if (!c)
                return refuse(QStringLiteral("卡片不存在"));
            const QString currency = c->type().value("currency_code").toString(QStringLiteral("USD"));
            const auto units = Money::parse(textOf(body.value("amount")));
            if (!units || *units <= 0 || !Money::fitsPrecision(*units, currency))
                return refuse(QStringLiteral("金额无效"));
            // The card's limits of one move, as its detail states them.
            const FakeLedger::Limits limits = FakeLedger::limitsOf(*c, recharge);
            if (*units < limits.least)
                return refuse(
                    (recharge ? QStringLiteral("最低充值金额为 %1 %2") : QStringLiteral("最低提现金额为 %1 %2"))
                        .arg(Money::format(limits.least), currency));
            if (limits.most > 0 && *units > limits.most)
                return refuse(
                    (recharge ? QStringLiteral("最高充值金额为 %1 %2") : QStringLiteral("最高提现金额为 %1 %2"))
                        .arg(Money::format(limits.most), currency));
            FakeLedger::Account& owner = ledger_.account(email);
            const QString describe = recharge ? QStringLiteral("卡片充值") : QStringLiteral("卡片提现");
            qint64 onCard = *units;
            if (recharge) {
                // The amount leaves the USDT account; the card gets it less the
                // fee, a cent rounded half up as the recharge page shows it.
                if (auto error = ledger_.debit(owner, QStringLiteral("USDT"), *units, FakeLedger::CardMove, describe))
                    return refuse(*error);
                onCard -= FakeLedger::feeOf(*units, FakeLedger::rechargeFeePercent(*c), currency);
                c->balance += onCard;
            } else {
                if (!c->type().value("enable_withdraw").toBool())
                    return refuse(QStringLiteral("该卡暂不支持提现"));
                if (c->balance < *units)
                    return refuse(QStringLiteral("卡片余额不足"));
                // The amount leaves the card; the account gets it less the fee.
                c->balance -= *units;
                ledger_.credit(owner, QStringLiteral("USDT"),
                    *units - FakeLedger::feeOf(*units, FakeLedger::withdrawFeePercent(*c), currency),
                    FakeLedger::CardMove, describe);
            }
            c->records.prepend({ { "amount", Money::format(onCard) }, { "type", recharge ? "recharge" : "withdraw" },
                { "create_time", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss") } });
            return ok();
        };
    };
    serve("POST", "/api/card/recharge", move(true));
    serve("POST", "/api/card/withdraw", move(false));
    serve("POST", "/api/user/card/remark", [this](const fakehttp::Request& r, const QString& email) {
        const QJsonObject body = bodyOf(r);
        FakeLedger::Card* c = ledger_.card(email, textOf(body.value("id")).toInt());
        if (!c)
            return refuse(QStringLiteral("卡片不存在"));
        c->remark = body.value("remark").toString();
        return ok();
    });
}

void FakeFinance::addMoveRoutes()
{
    serve("POST", "/api/coin/convert", [this](const fakehttp::Request& r, const QString& email) {
        const QJsonObject body = bodyOf(r);
        const QString from = body.value("from_currency").toString().toUpper();
        const QString to = body.value("to_currency").toString().toUpper();
        const auto units = Money::parse(textOf(body.value("amount")));
        if (!units || *units <= 0 || from.isEmpty() || to.isEmpty() || from == to)
            return refuse(QStringLiteral("参数错误"));
        if (!Money::fitsPrecision(*units, from))
            return refuse(QStringLiteral("金额无效"));
        const qint64 rate = FakeLedger::convert(Money::kScale, from, to);
        // One per cent of what is paid, in the currency paid, as the
        // confirmation states it; the rest is converted. Each is booked at
        // its currency's precision, so what the quote names is what moves.
        const qint64 fee = Money::rounded(*units / 100, from);
        const qint64 gross = Money::rounded(FakeLedger::convert(*units, from, to), to);
        const qint64 received = Money::rounded(FakeLedger::convert(*units - fee, from, to), to);
        const QJsonObject quote { { "rate", Money::format(rate) }, { "to_amount", Money::format(received) },
            { "converted_amount", Money::format(gross) }, { "fee", Money::format(fee) } };
        if (body.value("pre_transfer").toBool(true))
            return ok(quote);
        FakeLedger::Account& owner = ledger_.account(email);
        const QString describe = from + QStringLiteral(" 兑换 ") + to;
        if (auto error = ledger_.debit(owner, from, *units, FakeLedger::Exchange, describe))
            return refuse(*error);
        ledger_.credit(owner, to, received, FakeLedger::Exchange, describe);
        return ok(quote);
    });
    serve("POST", "/api/coin/transfer", [this](const fakehttp::Request& r, const QString& email) {
        const QJsonObject body = bodyOf(r);
        const QString requestId = body.value("client_request_id").toString();
        // A repeated request (same id) is answered again without moving money twice.
        if (!requestId.isEmpty() && transfers_.contains(requestId))
            return ok(transfers_.value(requestId));
        const QString to = body.value("to_email").toString().trimmed();
        const QString currency = body.value("currency").toString().toUpper();
        const auto units = Money::parse(textOf(body.value("amount")));
        if (!units || *units <= 0 || currency.isEmpty())
            return refuse(QStringLiteral("金额无效"));
        if (!ledger_.hasAccount(to) && !users_.contains(to.toLower()))
            return refuse(QStringLiteral("收款用户不存在"));
        if (to.compare(email, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("不能转账给自己"));
        if (auto error = ledger_.debit(
                ledger_.account(email), currency, *units, FakeLedger::Transfer, QStringLiteral("转账给 ") + to))
            return refuse(*error);
        ledger_.credit(ledger_.account(to), currency, *units, FakeLedger::Transfer, QStringLiteral("来自 ") + email);
        const QJsonObject data { { "transfer_id", ++moveSerial_ } };
        if (!requestId.isEmpty())
            transfers_.insert(requestId, data);
        return ok(data);
    });
    serve("POST", "/api/user/wallet/withdrawal", [this](const fakehttp::Request& r, const QString& email) {
        const QJsonObject body = bodyOf(r);
        const QString expected = codes_.value(email.toLower());
        if (expected.isEmpty() || body.value("captcha").toString() != expected)
            return refuse(QStringLiteral("验证码错误或已过期"));
        if (body.value("to_address").toString().trimmed().isEmpty() || body.value("chain").toString().isEmpty())
            return refuse(QStringLiteral("地址无效"));
        const auto units = Money::parse(textOf(body.value("amount")));
        if (!units)
            return refuse(QStringLiteral("金额无效"));
        if (auto error = ledger_.debit(ledger_.account(email), QStringLiteral("USDT"), *units, FakeLedger::Withdrawal,
                QStringLiteral("提现到 ") + body.value("chain").toString()))
            return refuse(*error);
        codes_.remove(email.toLower());
        return ok();
    });
}

void FakeFinance::addRedPacketRoutes()
{
    // Only a valid token of the paying or claiming user moves money here.
    const auto bearer = [this](const fakehttp::Request& r) {
        QByteArray auth = r.header("Authorization");
        return auth.startsWith("Bearer ") && isLive(QString::fromLatin1(auth.mid(7)));
    };
    serve("POST", "/api/redpacket/pay", [this, bearer](const fakehttp::Request& r, const QString& email) {
        if (!bearer(r))
            return fakehttp::Response::json(compactJson({ { "code", 401 }, { "msg", "Unauthorized" } }), 401);
        const QJsonObject body = bodyOf(r);
        const QString id = body.value("packet_id").toString();
        const QString currency = body.value("currency").toString().toUpper();
        const auto units = Money::parse(textOf(body.value("amount")));
        if (id.isEmpty() || currency.isEmpty() || !units || *units <= 0)
            return refuse(QStringLiteral("参数错误"));
        if (packets_.contains(id))
            return refuse(QStringLiteral("红包已支付"));
        if (auto error
            = ledger_.debit(ledger_.account(email), currency, *units, FakeLedger::Payment, QStringLiteral("发红包")))
            return refuse(*error);
        packets_.insert(id, PacketEscrow { email.toLower(), currency, *units, {} });
        return ok();
    });
    serve("POST", "/api/redpacket/claim", [this, bearer](const fakehttp::Request& r, const QString& email) {
        if (!bearer(r))
            return fakehttp::Response::json(compactJson({ { "code", 401 }, { "msg", "Unauthorized" } }), 401);
        const QJsonObject body = bodyOf(r);
        const auto it = packets_.find(body.value("packet_id").toString());
        const auto units = Money::parse(textOf(body.value("amount")));
        if (it == packets_.end())
            return refuse(QStringLiteral("红包不存在"));
        if (!units || *units <= 0 || *units > it->left)
            return refuse(QStringLiteral("金额无效"));
        if (it->claimers.contains(email.toLower()))
            return refuse(QStringLiteral("已经领取过了"));
        it->claimers.insert(email.toLower());
        it->left -= *units;
        ledger_.credit(ledger_.account(email), it->currency, *units, FakeLedger::Transfer, QStringLiteral("领取红包"));
        return ok();
    });
    // An expired packet: what it still holds goes back to whoever paid it,
    // once, and only at the payer's own request.
    serve("POST", "/api/redpacket/refund", [this, bearer](const fakehttp::Request& r, const QString& email) {
        if (!bearer(r))
            return fakehttp::Response::json(compactJson({ { "code", 401 }, { "msg", "Unauthorized" } }), 401);
        const auto it = packets_.find(bodyOf(r).value("packet_id").toString());
        if (it == packets_.end())
            return refuse(QStringLiteral("红包不存在"));
        if (it->payer != email.toLower())
            return refuse(QStringLiteral("无权退回该红包"), 403);
        if (it->left <= 0)
            return refuse(QStringLiteral("红包已无余额"));
        const qint64 rest = it->left;
        it->left = 0;
        ledger_.credit(ledger_.account(email), it->currency, rest, FakeLedger::Transfer, QStringLiteral("红包退回"));
        return ok(QJsonObject { { "amount", Money::format(rest) } });
    });
}

std::optional<QString> FakeFinance::packetLeft(const QString& packetId) const
{
    const auto it = packets_.constFind(packetId);
    if (it == packets_.constEnd())
        return std::nullopt;
    return Money::format(it->left);
}

void FakeFinance::addRemittanceRoutes()
{
    serve("GET", "/api/template/availablecurrencies/query", [](const fakehttp::Request&, const QString&) {
        QJsonArray offered;
        for (const Payout& p : payouts())
            offered.append(QJsonObject { { "payoutCurrency", p.code }, { "exchangeRate", p.rate() },
                { "fixedFee", p.fixedFee }, { "feeRate", p.feeRate }, { "minQuota", 100 }, { "maxQuota", 50000 },
                { "transferType", QJsonObject { { "valueId", 1 }, { "value", "B2C" } } },
                { "payoutMethod", QJsonObject { { "valueId", p.method }, { "value", p.methodName } } } });
        return ok(QJsonObject { { "data", offered } });
    });
    serve("GET", "/api/transfer/fields/query", [](const fakehttp::Request& r, const QString&) {
        // The labels in the language asked for: Chinese, else English.
        const bool chinese = queryValue(r, "language").startsWith(QLatin1String("zh"));
        const auto field = [chinese](const char* name, const char* zh, const char* en, bool required) {
            const QString label = QString::fromUtf8(chinese ? zh : en);
            return QJsonObject { { "name", name }, { "label", label }, { "placeholder", label },
                { "required", required } };
        };
        return ok(QJsonObject { { "senderFields",
                                    QJsonArray { field("id_number", "证件号码", "ID number", true),
                                        field("address", "地址", "Address", false) } },
            { "receiverFields",
                QJsonArray { field("bank_account_number", "银行账号", "Account number", true),
                    field("bank_name", "银行名称", "Bank name", false) } } });
    });
    serve("GET", "/api/transaction/parties/history", [this](const fakehttp::Request& r, const QString& email) {
        // "2" asks for senders, "1" for receivers; each earlier party once.
        const bool sender = queryValue(r, "sender_reciver") == QLatin1String("2");
        const QString prefix = sender ? QStringLiteral("sender_") : QStringLiteral("receiver_");
        QJsonArray list;
        QSet<QString> seen;
        for (const QString& no : remittanceOrder_) {
            const QJsonObject order = remittances_.value(no);
            if (order.value("email").toString().compare(email, Qt::CaseInsensitive) != 0)
                continue;
            QJsonObject party;
            for (auto it = order.begin(); it != order.end(); ++it) {
                if (it.key().startsWith(prefix))
                    party.insert(it.key().mid(prefix.size()), it.value());
            }
            const QString key = QString::fromUtf8(compactJson(party));
            if (!seen.contains(key)) {
                seen.insert(key);
                list.append(party);
            }
        }
        return ok(QJsonObject { { "list", list } });
    });
    serve("GET", "/api/transaction/exchangerate/query", [](const fakehttp::Request& r, const QString&) {
        // The terms of the currency asked for, under both names the app reads.
        const std::optional<Payout> p = payoutOf(queryValue(r, "payout_currency"));
        if (!p)
            return refuse(QStringLiteral("币种不支持"));
        return ok(QJsonObject { { "exchangeRate", p->rate() }, { "rate", p->rate() }, { "feeRate", p->feeRate },
            { "fixedFee", p->fixedFee }, { "fee", p->fixedFee } });
    });
    serve("POST", "/api/transaction/create", [this](const fakehttp::Request& r, const QString& email) {
        QJsonObject body = bodyOf(r);
        const QString requestId = textOf(body.value("request_id"));
        if (!requestId.isEmpty() && remittanceRequests_.contains(requestId))
            return ok();
        const auto units = Money::parse(textOf(body.value("transfer_amount")));
        if (!units || *units <= 0)
            return refuse(QStringLiteral("金额无效"));
        const std::optional<Payout> p = payoutOf(body.value("payout_currency").toString());
        if (!p)
            return refuse(QStringLiteral("币种不支持"));
        // The receiver gets the amount in the payout currency; the sender pays
        // its USD value at the rate, the fixed fee and the fee rate on top.
        const qint64 principal
            = FakeLedger::convert(*units, body.value("payout_currency").toString(), QStringLiteral("USD"));
        const qint64 fee
            = Money::rounded(*Money::parse(p->fixedFee) + Money::times(principal, *Money::parse(p->feeRate)) / 100,
                QStringLiteral("USD"));
        const qint64 paid = Money::rounded(principal, QStringLiteral("USD")) + fee;
        if (auto error = ledger_.debit(
                ledger_.account(email), QStringLiteral("USD"), paid, FakeLedger::Transfer, QStringLiteral("全球汇款")))
            return refuse(*error);
        const QString no = QStringLiteral("GT%1").arg(++moveSerial_, 8, 10, QLatin1Char('0'));
        body.insert("send_amount", Money::format(paid));
        body.insert("fee_amount", Money::format(fee));
        body.insert("exchange_rate", p->rate());
        body.insert("order_no", no);
        body.insert("email", email);
        body.insert("status", QStringLiteral("pending"));
        body.insert("create_time", now_().toUTC().toString(Qt::ISODate));
        remittances_.insert(no, body);
        remittanceOrder_.append(no);
        reviewFrom_.insert(no, now_().toUTC().toString(Qt::ISODateWithMs));
        if (!requestId.isEmpty())
            remittanceRequests_.insert(requestId, no);
        return ok();
    });
    serve("GET", "/api/transaction/list", [this](const fakehttp::Request& r, const QString& email) {
        QList<QJsonObject> mine;
        for (auto it = remittanceOrder_.crbegin(); it != remittanceOrder_.crend(); ++it) {
            if (remittances_.value(*it).value("email").toString().compare(email, Qt::CaseInsensitive) == 0) {
                settle(*it);
                mine.append(remittances_.value(*it));
            }
        }
        return ok(QJsonObject {
            { "list", FakeLedger::page(mine, queryInt(r, "page", 1), queryInt(r, "size", 20), {}, {}, {}) } });
    });
    serve("GET", "/api/transaction/checkCompliance", [this](const fakehttp::Request& r, const QString&) {
        const QString no = queryValue(r, "order_no");
        return ok(QJsonObject { { "status", complianceOf(no) }, { "rfis", rfis_.value(no) } });
    });
    serve("POST", "/api/transaction/submitRfi", [this](const fakehttp::Request& r, const QString&) {
        const QJsonObject body = bodyOf(r);
        const QString no = body.value("orderNo").toString();
        if (!remittances_.contains(no))
            return refuse(QStringLiteral("订单不存在"));
        // The review of an order still waiting starts again from what came in.
        settle(no);
        const bool waiting
            = remittances_.value(no).value("status").toString().compare(QLatin1String("pending"), Qt::CaseInsensitive)
            == 0;
        QJsonArray open = rfis_.value(no);
        for (const QJsonValue& answer : body.value("rfiInfos").toArray()) {
            const QString id = answer.toObject().value("rfiId").toString();
            for (int i = open.size() - 1; i >= 0; --i) {
                if (textOf(open.at(i).toObject().value("rfiId")) == id)
                    open.removeAt(i);
            }
        }
        rfis_.insert(no, open);
        complianceStatus_.remove(no);
        if (waiting)
            reviewFrom_.insert(no, now_().toUTC().toString(Qt::ISODateWithMs));
        submittedRfis_.insert(no, body.value("rfiInfos").toArray());
        return ok();
    });
    serve("POST", "/api/file/upload", [this](const fakehttp::Request& r, const QString&) {
        const auto parts = fakehttp::MultipartForm::parse(r.header("Content-Type"), r.body);
        if (!parts)
            return refuse(QStringLiteral("上传格式错误"));
        QJsonObject upload;
        for (const fakehttp::FormPart& part : *parts) {
            if (part.isFile) {
                upload.insert("file_name", part.fileName);
                upload.insert("size", part.body.size());
            } else {
                upload.insert(part.name, QString::fromUtf8(part.body));
            }
        }
        if (!upload.contains("file_name"))
            return refuse(QStringLiteral("缺少文件"));
        upload.insert("file_id", QStringLiteral("F%1").arg(uploads_.size() + 1));
        uploads_.append(upload);
        return ok(QJsonObject {
            { "file_id", upload.value("file_id") }, { "url", "/files/" + upload.value("file_id").toString() } });
    });
}

fakehttp::Response FakeFinance::transactionDetail(const fakehttp::Request& r)
{
    // The order number is one percent-encoded segment: read it from the target as sent.
    QByteArray target = r.target;
    const int q = target.indexOf('?');
    if (q >= 0)
        target.truncate(q);
    const QByteArray prefix = kTransactionDetailPrefix.toLatin1();
    if (r.method != "GET" || !target.startsWith(prefix) || !target.endsWith("/detail"))
        return fakehttp::Response::json(compactJson({ { "code", 404 }, { "msg", "Not Found" } }), 404);
    const QByteArray segment = target.mid(prefix.size(), target.size() - prefix.size() - 7);
    if (segment.contains('/'))
        return fakehttp::Response::json(compactJson({ { "code", 404 }, { "msg", "Not Found" } }), 404);
    const QString no = QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
    if (!remittances_.contains(no))
        return refuse(QStringLiteral("订单不存在"), 404);
    settle(no);
    return ok(remittances_.value(no));
}

QString FakeFinance::complianceOf(const QString& orderNo) const
{
    if (complianceStatus_.contains(orderNo))
        return complianceStatus_.value(orderNo);
    // Open requests leave the review "pending" until documents come in.
    if (!rfis_.value(orderNo).isEmpty())
        return QStringLiteral("pending");
    if (remittanceStepMs_ <= 0)
        return submittedRfis_.contains(orderNo) ? QStringLiteral("submitted") : QStringLiteral("approved");
    const QJsonObject order = remittances_.value(orderNo);
    const QDateTime from
        = QDateTime::fromString(reviewFrom_.value(orderNo, order.value("create_time").toString()), Qt::ISODateWithMs);
    return from.isValid() && from.msecsTo(now_()) < remittanceStepMs_ ? QStringLiteral("submitted")
                                                                      : QStringLiteral("approved");
}

void FakeFinance::settle(const QString& orderNo)
{
    auto it = remittances_.find(orderNo);
    if (remittanceStepMs_ <= 0 || it == remittances_.end())
        return;
    static const QStringList finished { QStringLiteral("completed"), QStringLiteral("success"),
        QStringLiteral("failed"), QStringLiteral("cancelled") };
    if (finished.contains(it->value("status").toString().toLower()))
        return;
    if (complianceOf(orderNo) != QLatin1String("approved")) {
        it->insert("status", QStringLiteral("pending"));
        return;
    }
    // Approved one step after the review began; then one state a step.
    static const QStringList after { QStringLiteral("processing"), QStringLiteral("bank_processing"),
        QStringLiteral("completed") };
    const QDateTime from
        = QDateTime::fromString(reviewFrom_.value(orderNo, it->value("create_time").toString()), Qt::ISODateWithMs);
    const qint64 steps = from.isValid() ? from.msecsTo(now_()) / remittanceStepMs_ : after.size();
    it->insert("status", after.at(int(std::clamp<qint64>(steps, 1, after.size()) - 1)));
}

void FakeFinance::addKycRoutes()
{
    kycCountries_ = QJsonArray {
        QJsonObject { { "code", "CN" }, { "name", "中国" }, { "region_en", "China" }, { "region_code", 86 } },
        QJsonObject { { "code", "HK" }, { "name", "Hong Kong" }, { "region_code", "852" } },
        QJsonObject { { "region_short", "SG" }, { "region_en", "Singapore" } },
    };
    kycProvinces_.insert("CN",
        QJsonArray {
            QJsonObject { { "code", "GD" }, { "name", "广东" },
                { "children",
                    QJsonArray { QJsonObject { { "code", "SZ" }, { "name", "深圳" } },
                        QJsonObject { { "code", "GZ" }, { "name", "广州" } } } } },
            QJsonObject { { "code", "BJ" }, { "name", "北京" },
                { "children", QJsonArray { QJsonObject { { "code", "BJC" }, { "name", "北京" } } } } },
        });
    kycProvinces_.insert("HK",
        QJsonArray {
            QJsonObject { { "code", "KLN" }, { "name", "Kowloon" },
                { "children", QJsonArray { QJsonObject { { "code", "MK" }, { "name", "Mong Kok" } } } } },
        });
    kycOccupations_ = QJsonArray {
        QJsonObject { { "occupation_code", "E01" }, { "description", "Engineer" } },
        QJsonObject { { "occupation_code", "T02" }, { "description", "Teacher" } },
        QJsonObject { { "occupation_code", "D03" }, { "description", "Doctor" } },
    };
    serve("GET", "/api/system/region/country/param/query",
        [this](const fakehttp::Request&, const QString&) { return ok(kycCountries_); });
    serve("GET", "/api/system/region/city/param/query", [this](const fakehttp::Request& r, const QString&) {
        return ok(kycProvinces_.value(queryValue(r, "regionCode")));
    });
    serve("GET", "/api/system/region/occupation/param/query",
        [this](const fakehttp::Request&, const QString&) { return ok(kycOccupations_); });
    serve("GET", "/api/user/didit/kyc/detail/query", [this](const fakehttp::Request&, const QString& email) {
        if (kycDetail_.isEmpty() && !ledger_.account(email).isKyc)
            return ok();
        QJsonObject detail = kycDetail_;
        detail.insert("is_kyc", ledger_.account(email).isKyc);
        return ok(detail);
    });
    serve("GET", "/api/card/didit/free/query",
        [this](const fakehttp::Request&, const QString&) { return ok(QJsonObject { { "free_num", kycFree_ } }); });
    serve("GET", "/api/card/didit/query", [this](const fakehttp::Request&, const QString& email) {
        if (ledger_.account(email).isKyc)
            return ok(QJsonObject { { "status", "approved" }, { "diditstatus", "Approved" } });
        if (kycStatus_.isEmpty())
            return ok(QJsonObject { { "status", "noRecord" } });
        return ok(kycStatus_);
    });
    serve("POST", "/api/card/didit/create", [this](const fakehttp::Request& r, const QString& email) {
        const QJsonObject body = bodyOf(r);
        for (const char* key :
            { "bill_country_code", "first_en_name", "last_en_name", "phone", "return_url", "gender" }) {
            if (body.value(QLatin1String(key)).toString().isEmpty())
                return refuse(QStringLiteral("资料不完整"));
        }
        const QString no = QStringLiteral("KYC%1").arg(++moveSerial_);
        // The verification page learns where to report the finished check
        // ("done"), as the verification service reports to the back end.
        QUrl url((verificationBase_.isEmpty() ? server_.baseUrl() : verificationBase_) + "/verify/" + no);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("done"), serveKycDone(no, email));
        url.setQuery(query);
        QJsonObject kept = body;
        kept.insert("order_no", no);
        kept.insert("session_url", url.toString(QUrl::FullyEncoded));
        kycCreates_.append(kept);
        kycDetail_ = body;
        kycStatus_ = QJsonObject { { "status", "pending" }, { "diditstatus", "Not Started" },
            { "session_url", url.toString(QUrl::FullyEncoded) } };
        return ok(QJsonObject { { "order_no", no }, { "data", url.toString(QUrl::FullyEncoded) } });
    });
}

QString FakeFinance::serveKycDone(const QString& orderNo, const QString& email)
{
    // The finished check marks its user verified, then sends the browser on
    // to the web app's return page, where the app's web view closes.
    const QString path = QStringLiteral("/kyc/done/") + orderNo;
    server_.route("GET", path, [this, email](const fakehttp::Request&) {
        ledger_.account(email).isKyc = true;
        kycStatus_ = QJsonObject { { "status", "approved" }, { "diditstatus", "Approved" } };
        fakehttp::Response moved = fakehttp::Response::make(302, {}, "text/plain");
        moved.headers.append({ "Location",
            ((verificationBase_.isEmpty() ? server_.baseUrl() : verificationBase_) + "/#/card/Kyc?ifFromKyc=1")
                .toUtf8() });
        return moved;
    });
    return server_.baseUrl() + path;
}

void FakeFinance::addShopOrder(
    const QString& orderId, const QString& amount, const QString& currency, const QString& email)
{
    ShopOrder order;
    order.email = email.isEmpty() ? defaultEmail() : email;
    order.amount = Money::parse(amount).value_or(0);
    order.currency = currency.isEmpty() ? QStringLiteral("USDT") : currency.toUpper();
    orders_.insert(orderId, order);
    servePayLink(orderId);
}

QString FakeFinance::payOrder(const QString& orderId)
{
    auto it = orders_.find(orderId);
    if (it == orders_.end() || it->status != QLatin1String("PENDING"))
        return it == orders_.end() ? QString() : it->status;
    const auto error = ledger_.debit(ledger_.account(it->email), it->currency, it->amount, FakeLedger::Payment,
        QStringLiteral("商城订单 ") + orderId);
    it->status = error ? QStringLiteral("FAILED") : QStringLiteral("SUCCESS");
    return it->status;
}

void FakeFinance::servePayLink(const QString& orderId)
{
    // The payer's Tolvana wallet pays an order by its link. Opened in a
    // browser, the link stands in for that wallet: a page that names what is
    // paid, with a button that pays it. The POST (the button's form, or the
    // wallet's own request) pays it from the payer's balance; the form gets a
    // page with the outcome, the wallet the payment's status as JSON.
    const QString path = QStringLiteral("/pay/") + orderId;
    const auto page = [this, orderId](const QString& note) {
        const ShopOrder order = orders_.value(orderId);
        const bool open = order.status == QLatin1String("PENDING");
        QString html = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Tolvana 支付</title>"
                                      "<p>商城订单 %1</p><p id=\"amount\">%2 %3</p><p id=\"status\">%4</p>")
                           .arg(orderId.toHtmlEscaped(), Money::format(order.amount), order.currency.toHtmlEscaped(),
                               order.status.toHtmlEscaped());
        if (!note.isEmpty())
            html += QStringLiteral("<p id=\"note\">%1</p>").arg(note.toHtmlEscaped());
        if (open)
            html += QStringLiteral("<form method=\"post\"><button id=\"pay\" type=\"submit\">用 Tolvana 钱包支付 %1 %2"
                                   "</button></form>")
                        .arg(Money::format(order.amount), order.currency.toHtmlEscaped());
        return fakehttp::Response::make(200, html.toUtf8(), "text/html; charset=utf-8");
    };
    server_.route("GET", path, [page](const fakehttp::Request&) { return page({}); });
    server_.route("POST", path, [this, orderId, page](const fakehttp::Request& r) {
        const QString status = payOrder(orderId);
        if (r.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
            return page(status == QLatin1String("SUCCESS") ? QStringLiteral("支付成功") : QStringLiteral("支付失败"));
        return fakehttp::Response::json(compactJson({ { "status", status } }));
    });
}

void FakeFinance::addShopRoutes()
{
    // The shop answers "code" 0 on success and takes the raw token.
    const auto shopReply = [](const QJsonObject& data) {
        return fakehttp::Response::json(compactJson({ { "code", 0 }, { "msg", "success" }, { "data", data } }));
    };
    serve("POST", kShopCreate, [this, shopReply](const fakehttp::Request& r, const QString&) {
        const QJsonObject body = bodyOf(r);
        const QString orderId = body.value("orderId").toString();
        auto it = orders_.find(orderId);
        if (it == orders_.end())
            return fakehttp::Response::json(compactJson({ { "code", 404 }, { "msg", QStringLiteral("订单不存在") } }));
        // The amount must be a JSON number whose digits equal the order's exactly.
        static const QRegularExpression literal(QStringLiteral("\"amount\"\\s*:\\s*([0-9.]+)[,}\\s]"));
        const auto match = literal.match(QString::fromUtf8(r.body));
        const auto sent = match.hasMatch() ? Money::parse(match.captured(1)) : std::nullopt;
        if (!body.value("amount").isDouble() || !sent || *sent != it->amount
            || body.value("description").toString() != QStringLiteral("商城订单支付"))
            return fakehttp::Response::json(
                compactJson({ { "code", 400 }, { "msg", QStringLiteral("支付金额不符") } }));
        if (it->status == QLatin1String("SUCCESS"))
            return fakehttp::Response::json(compactJson({ { "code", 409 }, { "msg", QStringLiteral("订单已支付") } }));
        it->status = QStringLiteral("PENDING");
        it->tradeNo = QStringLiteral("TP%1").arg(++moveSerial_, 8, 10, QLatin1Char('0'));
        ++it->created;
        return shopReply({ { "trade_no", it->tradeNo }, { "pay_url", server_.baseUrl() + "/pay/" + orderId },
            { "status", it->status } });
    });
    serve("GET", kShopQuery, [this, shopReply](const fakehttp::Request& r, const QString&) {
        const QString orderId = queryValue(r, "orderId");
        auto script = scripted_.find(orderId);
        if (script != scripted_.end() && !script->isEmpty())
            return shopReply({ { "status", script->takeFirst() } });
        const auto it = orders_.constFind(orderId);
        if (it == orders_.constEnd())
            return fakehttp::Response::json(compactJson({ { "code", 404 }, { "msg", QStringLiteral("订单不存在") } }));
        const QString tradeNo = queryValue(r, "tradeNo");
        if (!tradeNo.isEmpty() && tradeNo != it->tradeNo)
            return shopReply({ { "status", "CLOSED" } });
        return shopReply({ { "status", it->status } });
    });
}

} // namespace fakefinance
