// The card catalogue, card opening, card list, security data and card
// statement routes of the finance fake, in the shapes the card pages read:
// card types with their terms, a card fee paid from the account (in KWO
// first when asked and the KWO balance covers it, else in USDT; a text
// "kwo_amount" is KWO paid as before) and the type's minimum deposit put
// onto the new card from the USDT account, cards with
// their holder, fees and limits, the security data only for the e-mail code
// last mailed to the user, and statement rows with their kind, status and
// source.
#include "FakeFinance.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>

namespace fakefinance {
namespace {

fakehttp::Response answer(int code, const QString& msg, const QJsonValue& data = {})
{
    QJsonObject o { { "code", code }, { "msg", msg } };
    if (!data.isUndefined() && !data.isNull())
        o.insert("data", data);
    return fakehttp::Response::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString query(const fakehttp::Request& r, const char* key)
{
    return r.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

QString idText(const QJsonValue& v)
{
    return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
}

} // namespace

QJsonArray FakeFinance::cardTypes()
{
    return FakeLedger::cardTypes();
}

void FakeFinance::addCardCatalogueRoutes()
{
    serve("POST", "/api/card/type",
        [](const fakehttp::Request&, const QString&) { return answer(200, QStringLiteral("success"), cardTypes()); });
    serve("POST", "/api/card/create", [this](const fakehttp::Request& r, const QString& email) {
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QString typeId = idText(body.value("card_type_id"));
        QJsonObject type;
        for (const QJsonValue& t : cardTypes())
            if (t.toObject().value("card_type_id").toString() == typeId)
                type = t.toObject();
        if (type.isEmpty() && typeId != QLatin1String("1"))
            return answer(400, QStringLiteral("卡片类型不存在"));
        FakeLedger::Account& owner = ledger_.account(email);
        // The type's minimum deposit goes onto the card as it opens, from the
        // USDT account beside the card fee; both are checked before either
        // is taken, so a refused opening takes nothing.
        const qint64 deposit = Money::parse(type.value("deposit_min_for_active").toString()).value_or(0);
        const qint64 price = Money::parse(type.value("price").toString(QStringLiteral("0"))).value_or(0);
        const QJsonValue kwo = body.value("kwo_amount");
        const bool feeInKwo = kwo.isBool() && kwo.toBool() && owner.balances.value(QStringLiteral("KWO")) >= price;
        const qint64 usdtNeeded = deposit + (kwo.isBool() && !feeInKwo ? price : 0);
        if (owner.balances.value(QStringLiteral("USDT")) < usdtNeeded)
            return answer(400, QStringLiteral("余额不足"));
        if (!kwo.isBool()) {
            // An amount of KWO to pay with, as older clients send it.
            const auto units = Money::parse(kwo.isDouble() ? QString::number(kwo.toDouble()) : kwo.toString("0"));
            if (!units)
                return answer(400, QStringLiteral("金额无效"));
            if (*units > 0) {
                if (auto error
                    = ledger_.debit(owner, QStringLiteral("KWO"), *units, FakeLedger::CardMove, QStringLiteral("开卡")))
                    return answer(400, *error);
            }
        } else if (price > 0) {
            // The card fee, in KWO first when asked for and the KWO balance covers it.
            const QString currency = feeInKwo ? QStringLiteral("KWO") : QStringLiteral("USDT");
            if (auto error = ledger_.debit(owner, currency, price, FakeLedger::CardMove, QStringLiteral("开卡")))
                return answer(400, *error);
        }
        FakeLedger::Card& card = ledger_.addCard(email, typeId.toInt());
        card.rechargeMin = deposit;
        if (deposit > 0) {
            if (auto error = ledger_.debit(
                    owner, QStringLiteral("USDT"), deposit, FakeLedger::CardMove, QStringLiteral("开卡预充值")))
                return answer(400, *error);
            card.balance += deposit;
            card.records.prepend({ { "amount", Money::format(deposit) }, { "type", "recharge" },
                { "create_time", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss") } });
        }
        return answer(200, QStringLiteral("success"));
    });
    serve("GET", "/api/user/card/list", [this](const fakehttp::Request&, const QString& email) {
        QJsonArray cards;
        for (const FakeLedger::Card& c : ledger_.account(email).cards) {
            // The list gives the fees in percent, the detail as fractions.
            QJsonObject card = ledger_.cardJson(c);
            card.insert("holder_name",
                ledger_.account(email).nickname.isEmpty() ? email.section('@', 0, 0) : ledger_.account(email).nickname);
            card.insert("month_quota", "10000");
            card.insert("recharge_fee", Money::format(FakeLedger::rechargeFeePercent(c)));
            card.insert("withdraw_fee", Money::format(FakeLedger::withdrawFeePercent(c)));
            cards.append(card);
        }
        return answer(200, QStringLiteral("success"), cards);
    });
    serve("GET", "/api/card/cvv/query", [this](const fakehttp::Request& r, const QString& email) {
        const FakeLedger::Card* c = ledger_.card(email, query(r, "card_id").toInt());
        if (!c)
            return answer(400, QStringLiteral("卡片不存在"));
        const QString expected = codes_.value(email.toLower());
        if (expected.isEmpty() || query(r, "captcha") != expected)
            return answer(400, QStringLiteral("验证码错误或已过期"));
        return answer(200, QStringLiteral("success"),
            QJsonObject { { "card_no", c->cardNo }, { "valid_period", "12/29" }, { "cvv", c->cvv } });
    });
    serve("GET", "/api/user/card/transaction/history", [this](const fakehttp::Request& r, const QString& email) {
        const FakeLedger::Card* c = ledger_.card(email, query(r, "id").toInt());
        if (!c)
            return answer(400, QStringLiteral("卡片不存在"));
        QList<QJsonObject> rows;
        for (QJsonObject record : c->records) {
            if (!record.contains("trade_type")) {
                const QString type = record.value("type").toString();
                record.insert("trade_type",
                    type == QLatin1String("recharge")       ? QStringLiteral("充值")
                        : type == QLatin1String("withdraw") ? QStringLiteral("提现")
                                                            : type);
                record.insert("source", type);
                record.insert("trade_status", QStringLiteral("成功"));
                record.insert("trade_time", record.value("create_time"));
                record.insert("currency_code", QStringLiteral("USD"));
            }
            if (!record.contains("create_time"))
                record.insert("create_time", record.value("trade_time"));
            rows << record;
        }
        const int page = query(r, "page").toInt() > 0 ? query(r, "page").toInt() : 1;
        const int size = query(r, "size").toInt() > 0 ? query(r, "size").toInt() : 50;
        return answer(200, QStringLiteral("success"),
            QJsonObject {
                { "list", FakeLedger::page(rows, page, size, {}, query(r, "begin_time"), query(r, "end_time")) } });
    });
}

} // namespace fakefinance
