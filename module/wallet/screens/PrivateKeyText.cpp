#include "PrivateKeyText.h"

#include "wallet/utils/Base58Text.h"

#include <algorithm>

QList<qint64> PrivateKeyText::sortedChainIds(
    const QList<qint64>& ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf)
{
    QList<qint64> sorted = ids;
    auto order = [&](qint64 id) {
        const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(id) : nullptr;
        return chain ? chain->orderBy : kMissingOrder;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](qint64 a, qint64 b) { return order(a) < order(b); });
    return sorted;
}

std::optional<QString> PrivateKeyText::of(const QByteArray& key, qint64 coinType, const QString& address)
{
    if (coinType != kSolana)
        return QString::fromLatin1(key.toHex());
    const std::optional<QByteArray> publicKey = decodeBase58(address);
    if (!publicKey || publicKey->size() != 32)
        return std::nullopt;
    return encodeBase58(key + *publicKey);
}
