#include "wallet/core/Keccak256.h"

#include "wallet/core/WalletCoreSymbols.h"

QByteArray Keccak256::hash(const QByteArray& data)
{
    using namespace walletcore_symbols;
    QByteArray digest(32, Qt::Uninitialized);
    TvwcStatus status {};
    const auto keccak = resolve<decltype(&tvwc_hash_keccak256)>("tvwc_hash_keccak256");
    check(keccak(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()),
              reinterpret_cast<uint8_t*>(digest.data()), &status),
        status, "Keccak-256");
    return digest;
}
