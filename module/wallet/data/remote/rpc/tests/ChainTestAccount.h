#pragma once
// A throw-away account of an ed25519 chain for node tests: a random key and
// its address as our wallet core derives it.
#include "wallet/data/remote/rpc/WalletCoreLink.h"

#include <QRandomGenerator>
#include <QString>

namespace chaintest {

struct Account {
    QString keyHex;
    QString address;
};

inline Account newAccount(int coinType)
{
    QByteArray key(32, '\0');
    QRandomGenerator::global()->generate(key.begin(), key.end());
    return { QString::fromLatin1(key.toHex()), WalletCoreLink::addressOfKey(key, coinType) };
}

} // namespace chaintest
