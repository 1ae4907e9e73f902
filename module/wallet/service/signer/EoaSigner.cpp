#include "wallet/service/signer/EoaSigner.h"

#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/service/WalletKeys.h"
#include "wallet/utils/HexUtils.h"

namespace {

constexpr int kEthereumCoinType = 60;
constexpr int kSignatureSize = 65;
constexpr char kRecoveryOffset = 27;

// Signs with the context's key and wipes the copy of it.
QByteArray signWithKey(const SignContext& context, const QByteArray& data, int coinType)
{
    if (!context.privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    QByteArray key = context.privateKey.data();
    try {
        QByteArray signature = WalletCoreLink::signRaw(key, data, coinType);
        WalletKeys::wipe(key);
        return signature;
    } catch (...) {
        WalletKeys::wipe(key);
        throw;
    }
}

} // namespace

QByteArray EoaSigner::personalMessageHash(const QByteArray& message)
{
    const QByteArray prefixed = QByteArray("\x19" "Ethereum Signed Message:\n") + QByteArray::number(message.size()) + message;
    return Keccak256::hash(prefixed);
}

QCoro::Task<QString> EoaSigner::signMessage(qint64 coinType, SignContext context, QString message)
{
    const QByteArray bytes = hexToBytes(message);
    co_return QString::fromLatin1(signWithKey(context, bytes, int(coinType)).toHex());
}

QCoro::Task<QString> EoaSigner::signPersonalMessage(qint64 coinType, SignContext context, QString message)
{
    // Always an EVM signature, whatever family asked for it.
    Q_UNUSED(coinType);
    const QByteArray bytes = hexToBytes(message);
    QByteArray signature = signWithKey(context, personalMessageHash(bytes), kEthereumCoinType);
    if (signature.size() != kSignatureSize)
        throw WalletCoreError(QStringLiteral("Signing answered %1 bytes, not r, s and v").arg(signature.size()));
    signature[kSignatureSize - 1] = char(signature.at(kSignatureSize - 1) + kRecoveryOffset);
    co_return QString::fromLatin1(signature.toHex());
}

QCoro::Task<QString> EoaSigner::signRawTransaction(qint64 cId, SignContext context, QVariantMap request)
{
    co_return co_await rpcService_.signRawTransaction(cId, std::move(request), std::move(context.privateKey));
}

QCoro::Task<QString> EoaSigner::signTransaction(qint64 cId, SignContext context, QVariantMap request)
{
    co_return co_await rpcService_.sendDappTransction(cId, std::move(request), std::move(context.privateKey));
}
