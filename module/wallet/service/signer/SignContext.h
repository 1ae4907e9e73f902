#pragma once
// What a signer needs for one signature: the address's key, the chain value
// of the call (a chain row's c_id, or a coin type for message signatures) and
// the wallet type, "eoa" for every wallet of this app.
#include "wallet/model/PrivateKey.h"

#include <QString>

struct SignContext {
    PrivateKey privateKey;
    qint64 cId = 0;
    QString walletType = QStringLiteral("eoa");
};
