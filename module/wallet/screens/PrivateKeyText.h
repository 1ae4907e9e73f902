#pragma once
// What the private-key export shows and offers: the network choices in the
// chain table's order (a network missing from the table sorts as 9999), and
// the key text of an address: Base58 of the key and the decoded address on
// Solana, lower-case hex without "0x" elsewhere. A plain class.
#include "wallet/model/ChainBean.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct PrivateKeyText {
    static constexpr qint64 kSolana = 501;
    static constexpr qint64 kMissingOrder = 9999;

    static QList<qint64> sortedChainIds(
        const QList<qint64>& ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf);
    // None when the Solana address does not decode to 32 bytes.
    static std::optional<QString> of(const QByteArray& key, qint64 coinType, const QString& address);
};
