#pragma once
// The finance home's decisions, without widgets: the user fields it keeps,
// the parts of its USD total (each account kind the user chose to count),
// and what a scanned code asks for.
#include "finance/AccountVisibilitySettings.h"
#include "finance/FinanceAmount.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace finance {

struct HomeUser {
    QString email;
    QString nickname; // the e-mail when the record has none
    QString inviteCode;
    static HomeUser of(const QJsonObject& data);
};

struct HomeTotal {
    using Rate = std::function<double(const QString& code)>;
    // Each card's "balance" at the rate of its "currency", else "currency_code", else USD.
    static void addCards(UsdTotal& total, const QJsonArray& cards, const Rate& rate);
    // Only US and Hong Kong dollars count on the home.
    static void addFiat(UsdTotal& total, const QJsonObject& data, const Rate& rate);
    // USDT one to one.
    static void addUsdt(UsdTotal& total, const QJsonObject& data);
    static void addKwo(UsdTotal& total, const QJsonObject& data, const Rate& rate);
    static bool anyVisible(const AccountVisibilitySettings& s)
    {
        return s.cardVisible || s.fiatVisible || s.usdtVisible || s.kwoVisible;
    }
};

// The e-mail a scanned text names: a receive code ({"type": "tolvana_receive",
// "email": ...}), any JSON object with an "email", or a bare e-mail address.
std::optional<QString> scannedEmail(const QString& text);

// Which of the wallet-opening failure messages fits an error's text: "damaged"
// (the wallet's database file), "keptAside" (a damaged or emptied file moved
// aside at the start), "keysMissing" (the keyring lost the wallet's keys),
// "undecryptable" (a stored secret the key does not open), "network",
// "timeout", "keychain" (no secure store for the wallet's keys) or "other".
QString web3ErrorKind(const QString& error);
// Where a "keptAside" failure's text says the file went; empty when it names none.
QString keptAsidePath(const QString& error);

} // namespace finance
