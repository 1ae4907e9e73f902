#include "kyc/GlobalRemitModel.h"

#include "base/Decimal.h"
#include "finance/FinanceAmount.h"
#include "kyc/generated/remit_texts_json.h"
#include "os/JsonRead.h"
#include "shell/LanguageService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace kyc {
namespace {

const QJsonObject& table()
{
    static const QJsonObject t = QJsonDocument::fromJson(QByteArray(kRemitTextsJson)).object();
    return t;
}

// A member as text, or none when absent or null.
std::optional<QString> member(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools).value_or(QStringLiteral("0"));
}

// A numeric member: `absent` when missing, `fallback` when it does not parse.
double number(const QJsonObject& o, const char* key, const QString& absent, double fallback)
{
    return GlobalRemitModel::parse(member(o, key).value_or(absent)).value_or(fallback);
}

QJsonValue partyValue(const std::optional<QJsonObject>& party, const char* key)
{
    if (!party)
        return QString();
    const QJsonValue v = party->value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QJsonValue(QString()) : v;
}

} // namespace

QString RemitText::get(const QString& language, const QString& key, const QString& code, const QString& value)
{
    const QString lang
        = language == QLatin1String("ja") || language == QLatin1String("ko") || language == QLatin1String("zh")
        ? language
        : QStringLiteral("en");
    QString text = table().value(QStringLiteral("texts")).toObject().value(key).toObject().value(lang).toString();
    text.replace(QStringLiteral("{code}"), code);
    text.replace(QStringLiteral("{value}"), value);
    return text;
}

QString RemitText::flagIn(const QString& tableName, const QString& code)
{
    const QString f = table().value(tableName).toObject().value(code).toString();
    return f.isEmpty() ? QStringLiteral("\U0001F3F3\uFE0F") : f;
}

QString RemitText::page(const QString& language, const QString& key)
{
    const QJsonObject t = table().value(QStringLiteral("pageTexts")).toObject().value(key).toObject();
    return shell::pickLangText(language, t.value(QStringLiteral("zh")).toString(),
        t.value(QStringLiteral("en")).toString(), t.value(QStringLiteral("ja")).toString(),
        t.value(QStringLiteral("ko")).toString());
}

QString RemitText::pageFlag(const QString& code)
{
    return flagIn(QStringLiteral("pageFlags"), code);
}

std::optional<double> GlobalRemitModel::parse(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString GlobalRemitModel::fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::clamp(decimals, 0, 30);
    // The double's exact value, scaled by 10^decimals and rounded once,
    // halves away from zero: 2.675 is stored as 2.67499… and shows 2.67, 0.125
    // is exact and shows 0.13. Scaling the double by a power of ten first would
    // round the product instead.
    return base::Decimal::exactOfDouble(value)->toFixed(decimals, base::Decimal::Rounding::HalfAwayFromZero);
}

QString GlobalRemitModel::displayName(const std::optional<QJsonObject>& party)
{
    if (!party)
        return {};
    return (member(*party, "first_name").value_or(QString()) + QLatin1Char(' ')
        + member(*party, "last_name").value_or(QString()))
        .trimmed();
}

QString GlobalRemitModel::balanceOf(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!code.isDouble() || code.toDouble() != 200 || data.isUndefined() || data.isNull())
        return QStringLiteral("0.00");
    const QJsonObject d = data.toObject();
    return member(d, "usd_amount").value_or(member(d, "kwo_amount").value_or(QStringLiteral("0.00")));
}

QList<QJsonObject> GlobalRemitModel::currenciesOf(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    if (!code.isDouble() || code.toDouble() != 200)
        return {};
    const QJsonValue data = reply.value(QStringLiteral("data"));
    QJsonArray list;
    if (data.isObject() && data.toObject().value(QStringLiteral("data")).isArray())
        list = data.toObject().value(QStringLiteral("data")).toArray();
    else if (data.isArray())
        list = data.toArray();
    QList<QJsonObject> out;
    for (const QJsonValue& v : list)
        out.append(v.toObject());
    return out;
}

std::optional<QJsonObject> GlobalRemitModel::preselect(const QList<QJsonObject>& currencies)
{
    for (const QJsonObject& c : currencies) {
        if (member(c, "payoutCurrency") == QStringLiteral("CNY"))
            return c;
    }
    return currencies.isEmpty() ? std::nullopt : std::optional<QJsonObject>(currencies.first());
}

void GlobalRemitModel::updateCurrencyInfo(const std::optional<QJsonObject>& record)
{
    if (!record)
        return;
    const QJsonObject& r = *record;
    payoutCurrency = member(r, "payoutCurrency").value_or(member(r, "currency").value_or(QStringLiteral("CNY")));
    if (r.contains(QStringLiteral("transferType")))
        transferTypeId = member(r.value(QStringLiteral("transferType")).toObject(), "valueId").value_or(QString());
    if (r.contains(QStringLiteral("payoutMethod")))
        payoutMethodId = member(r.value(QStringLiteral("payoutMethod")).toObject(), "valueId").value_or(QString());
    exchangeRate = number(r, "exchangeRate", QStringLiteral("1"), 1);
    fixedFee = number(r, "fixedFee", QStringLiteral("0"), 0);
    feeRate = number(r, "feeRate", QStringLiteral("0"), 0);
    minimum = number(r, "minQuota", QStringLiteral("0"), 0);
    maximum = number(r, "maxQuota", QStringLiteral("0"), 0);
}

void GlobalRemitModel::applyRateReply(const QJsonObject& data)
{
    auto keep
        = [&](const char* key, double held) { return parse(member(data, key).value_or(QString())).value_or(held); };
    exchangeRate = keep("exchangeRate", exchangeRate);
    fixedFee = keep("fixedFee", fixedFee);
    feeRate = keep("feeRate", feeRate);
}

void GlobalRemitModel::applyRateAfterChange(const QJsonObject& data)
{
    exchangeRate = number(data, "rate", QStringLiteral("1"), 1);
    fixedFee = number(data, "fee", QStringLiteral("0"), 0);
}

double GlobalRemitModel::calculateLocalPayment() const
{
    const double a = parse(amountText).value_or(0);
    if (exchangeRate > 0) {
        const double principal = a / exchangeRate;
        return (principal + fixedFee) + (principal * feeRate) / 100;
    }
    return a + fixedFee;
}

QString GlobalRemitModel::receiveAmountText() const
{
    const double a = parse(amountText).value_or(0);
    return fixed(std::round(a * 100) / 100, 2) + QLatin1Char(' ') + payoutCurrency;
}

QString GlobalRemitModel::rateText() const
{
    return QStringLiteral("1 USD = ") + payoutCurrency + QLatin1Char(' ') + fixed(exchangeRate, 4);
}

QString GlobalRemitModel::feeText() const
{
    if (feeRate > 0)
        return fixed(fixedFee, 2) + QStringLiteral(" USD + ") + fixed(feeRate, 1) + QLatin1Char('%');
    return fixed(fixedFee, 2) + QStringLiteral(" USD");
}

QString GlobalRemitModel::limitText() const
{
    if (minimum <= 0 && maximum <= 0)
        return {};
    return fixed(minimum, 0) + QStringLiteral(" - ") + fixed(maximum, 0) + QLatin1Char(' ') + payoutCurrency;
}

QString GlobalRemitModel::stepFailure(int step, const QString& language, const QString& enterAmountText) const
{
    if (step == 0) {
        if (amountText.isEmpty())
            return enterAmountText;
        const double value = parse(amountText).value_or(0);
        if (value <= 0)
            return RemitText::get(language, QStringLiteral("badAmount"));
        if (minimum > 0 && value < minimum)
            return RemitText::get(language, QStringLiteral("belowMinimum"), payoutCurrency, fixed(minimum, 0));
        if (maximum > 0 && value > maximum)
            return RemitText::get(language, QStringLiteral("aboveMaximum"), payoutCurrency, fixed(maximum, 0));
    } else if (step == 1 && !sender) {
        return RemitText::get(language, QStringLiteral("noSender"));
    } else if (step == 2 && !receiver) {
        return RemitText::get(language, QStringLiteral("noReceiver"));
    }
    return {};
}

std::optional<int> GlobalRemitModel::amountChanged(const QString& text)
{
    amountText = text;
    const std::optional<double> value = parse(text);
    if (!value || *value <= 0)
        return std::nullopt;
    return ++sequence_;
}

shellapi::JsonMembers GlobalRemitModel::orderBody()
{
    shellapi::JsonMembers order { { QStringLiteral("payout_currency"), payoutCurrency },
        { QStringLiteral("transfer_type_id"), transferTypeId }, { QStringLiteral("payout_method_id"), payoutMethodId },
        { QStringLiteral("transfer_amount"), amountText } };
    for (const char* key : { "first_name", "last_name", "id_type", "id_number", "mobile_area_code", "mobile_number",
             "country", "address" })
        order.append({ QStringLiteral("sender_") + QLatin1String(key), partyValue(sender, key) });
    for (const char* key :
        { "first_name", "last_name", "bank_account_number", "bank_name", "mobile_area_code", "mobile_number" })
        order.append({ QStringLiteral("receiver_") + QLatin1String(key), partyValue(receiver, key) });
    if (requestId_.isEmpty() || order != requestedOrder_) {
        requestId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        requestedOrder_ = order;
    }
    shellapi::JsonMembers body = order;
    body.insert(4, { QStringLiteral("request_id"), requestId_ });
    return body;
}

} // namespace kyc
