#include "finance/FinanceHomeModel.h"

#include "cards/ReceivePayload.h"
#include "os/JsonRead.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/data/db/DbError.h"
#include "wallet/data/db/WalletDatabase.h"

namespace finance {

HomeUser HomeUser::of(const QJsonObject& data)
{
    const auto text = [&](const char* key) {
        const QJsonValue value = data.value(QLatin1String(key));
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    HomeUser user;
    user.email = text("email").value_or(QString());
    user.nickname = text("nickname").value_or(user.email);
    user.inviteCode = text("invite_code").value_or(QString());
    return user;
}

void HomeTotal::addCards(UsdTotal& total, const QJsonArray& cards, const Rate& rate)
{
    for (const QJsonValue& value : cards) {
        const QJsonObject card = value.toObject();
        QString currency = QStringLiteral("USD");
        for (const char* key : { "currency", "currency_code" }) {
            const QJsonValue code = card.value(QLatin1String(key));
            if (!code.isUndefined() && !code.isNull()) {
                currency = JsonRead::text(code, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                               .value_or(QStringLiteral("0"));
                break;
            }
        }
        total.add(JsonRead::text(
                      card.value(QStringLiteral("balance")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                      .value_or(QStringLiteral("0")),
            rate(currency));
    }
}

void HomeTotal::addFiat(UsdTotal& total, const QJsonObject& data, const Rate& rate)
{
    total.add(JsonRead::text(
                  data.value(QStringLiteral("usd_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                  .value_or(QStringLiteral("0")),
        rate(QStringLiteral("USD")));
    total.add(JsonRead::text(
                  data.value(QStringLiteral("hkd_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                  .value_or(QStringLiteral("0")),
        rate(QStringLiteral("HKD")));
}

void HomeTotal::addUsdt(UsdTotal& total, const QJsonObject& data)
{
    total.add(JsonRead::text(
        data.value(QStringLiteral("usdt_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
            .value_or(QStringLiteral("0")));
}

void HomeTotal::addKwo(UsdTotal& total, const QJsonObject& data, const Rate& rate)
{
    total.add(JsonRead::text(
                  data.value(QStringLiteral("kwo_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                  .value_or(QStringLiteral("0")),
        rate(QStringLiteral("KWO")));
}

std::optional<QString> scannedEmail(const QString& text)
{
    // The receive payload is read where it is written.
    return cards::ReceivePayload::emailOf(text);
}

QString web3ErrorKind(const QString& error)
{
    const QString lower = error.toLower();
    if (lower.contains(QString::fromLatin1(WalletDatabase::kKeptAsideMarker).toLower()))
        return QStringLiteral("keptAside");
    if (lower.contains(QString::fromLatin1(WalletDatabase::kGoneMarker).toLower()))
        return QStringLiteral("gone");
    // Checked first: a damaged file stays damaged whatever else the text says.
    if (lower.contains(QString::fromLatin1(DbError::kDamagedMarker).toLower()))
        return QStringLiteral("damaged");
    // Before the keychain's own failures, which these texts also name.
    if (lower.contains(QString::fromLatin1(SecureKeyManager::kKeysMissingMarker).toLower()))
        return QStringLiteral("keysMissing");
    if (lower.contains(QString::fromLatin1(SensitiveDataCodec::kUndecryptableMarker).toLower()))
        return QStringLiteral("undecryptable");
    // Retrying cannot help here: the user has to unlock or start the keyring.
    if (lower.contains(QLatin1String("keychain")))
        return QStringLiteral("keychain");
    for (const char* word : { "socketexception", "connection reset", "network is unreachable", "failed host lookup" })
        if (lower.contains(QLatin1String(word)))
            return QStringLiteral("network");
    for (const char* word : { "timeoutexception", "timed out" })
        if (lower.contains(QLatin1String(word)))
            return QStringLiteral("timeout");
    return QStringLiteral("other");
}

QString keptAsidePath(const QString& error)
{
    const QString marker = QString::fromLatin1(WalletDatabase::kKeptAsideMarker);
    const qsizetype at = error.indexOf(marker);
    if (at < 0)
        return {};
    const QString open = QStringLiteral(" at \"");
    const qsizetype from = error.indexOf(open, at);
    const qsizetype to = from < 0 ? -1 : error.indexOf(QStringLiteral("\": "), from);
    return to < 0 ? QString() : error.mid(from + open.size(), to - from - open.size());
}

} // namespace finance
