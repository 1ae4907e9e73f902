#include "SuiChainService.h"

#include "SuiTransactionSender.h"
#include "WalletCoreLink.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "signing/WalletSigning.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/model/ChainBean.h"
#include "wallet/utils/Base58Text.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ws = walletsigning;

namespace {

constexpr int kSuiCoin = 784;

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Sui numbers (balances, versions, costs) are unsigned and come as decimal
// texts, sometimes as JSON numbers: exact, or refused.
BigInt numberOf(const QJsonValue& value)
{
    return nodeQuantity(value);
}

// Binary canonical serialization of the few shapes the dry run needs.
class Bcs {
public:
    void uleb128(quint64 v)
    {
        do {
            quint8 byte = v & 0x7f;
            v >>= 7;
            if (v)
                byte |= 0x80;
            out_.append(char(byte));
        } while (v);
    }
    void u16(quint16 v) { little(v, 2); }
    void u64(quint64 v) { little(v, 8); }
    void fixed(const QByteArray& bytes) { out_ += bytes; }
    void bytes(const QByteArray& bytes)
    {
        uleb128(quint64(bytes.size()));
        out_ += bytes;
    }
    const QByteArray& data() const { return out_; }

private:
    void little(quint64 v, int width)
    {
        for (int i = 0; i < width; ++i)
            out_.append(char((v >> (8 * i)) & 0xff));
    }
    QByteArray out_;
};

// "0x" and up to 64 hex digits, as 32 bytes.
QByteArray address32(const QString& text, const char* what)
{
    QString digits = strip0x(text.trimmed());
    if (digits.isEmpty() || digits.size() > 64)
        throw WalletCoreError(QStringLiteral("Invalid %1: %2").arg(QLatin1String(what), text));
    digits = digits.rightJustified(64, QLatin1Char('0'));
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    if (bytes.size() != 32 || QString::fromLatin1(bytes.toHex()) != digits.toLower())
        throw WalletCoreError(QStringLiteral("Invalid %1: %2").arg(QLatin1String(what), text));
    return bytes;
}

ws::SuiObjectRef objectRef(const QJsonObject& coin)
{
    return ws::SuiObjectRef { coin.value(QStringLiteral("coinObjectId")).toString(),
        bigIntToUint64(numberOf(coin.value(QStringLiteral("version")))),
        coin.value(QStringLiteral("digest")).toString() };
}

} // namespace

SuiChainService::SuiChainService(QString rpcUrl, std::shared_ptr<HttpClientBase> client, DaoManager* daos)
    : rpc(std::make_shared<SuiHttpService>(std::move(rpcUrl), std::move(client)))
    , daos_(daos)
{
}

QCoro::Task<qint64> SuiChainService::getBlockNumber()
{
    const QJsonValue result = co_await rpc.call(QStringLiteral("sui_getLatestCheckpointSequenceNumber"));
    co_return qint64(static_cast<long long>(numberOf(result)));
}

QCoro::Task<BigInt> SuiChainService::getBalance(QString address)
{
    const QJsonArray params { address };
    const QJsonValue result = co_await rpc.call(QStringLiteral("suix_getBalance"), params);
    co_return numberOf(result.toObject().value(QStringLiteral("totalBalance")));
}

QCoro::Task<BigInt> SuiChainService::getTokenBalance(QString owner, QString coinType)
{
    const QJsonArray params { owner, coinType };
    const QJsonValue result = co_await rpc.call(QStringLiteral("suix_getBalance"), params);
    co_return numberOf(result.toObject().value(QStringLiteral("totalBalance")));
}

QCoro::Task<QJsonArray> SuiChainService::getCoins(QString owner, QString coinType)
{
    const QJsonArray params { owner, coinType };
    const QJsonValue result = co_await rpc.call(QStringLiteral("suix_getCoins"), params);
    co_return result.toObject().value(QStringLiteral("data")).toArray();
}

QCoro::Task<BigInt> SuiChainService::getGasPrice()
{
    const QJsonValue result = co_await rpc.call(QStringLiteral("suix_getReferenceGasPrice"));
    co_return numberOf(result);
}

QCoro::Task<BigInt> SuiChainService::getReferenceGasPrice()
{
    try {
        co_return co_await getGasPrice();
    } catch (const std::exception&) {
    }
    co_return BigInt(0);
}

QCoro::Task<BigInt> SuiChainService::getGas(std::optional<BigInt>)
{
    const BigInt price = co_await getGasPrice();
    co_return price* kGasFeeMultiplier;
}

BigInt SuiChainService::_getDefaultGasBudget(const QString& coinType)
{
    return coinType == QLatin1String(kSuiCoinType) ? BigInt(kSuiDefaultBudget) : BigInt(kOtherDefaultBudget);
}

QByteArray SuiChainService::splitAndTransferBytes(const QJsonObject& coin, const BigInt& amount,
    const QString& recipient, const QString& sender, const BigInt& gasPrice)
{
    Bcs w;
    w.uleb128(0); // TransactionData::V1
    w.uleb128(0); // TransactionKind::ProgrammableTransaction
    w.uleb128(3); // inputs
    w.uleb128(1); // CallArg::Object
    w.uleb128(0); // ObjectArg::ImmOrOwnedObject
    const ws::SuiObjectRef ref = objectRef(coin);
    w.fixed(address32(ref.objectId, "coin object id"));
    w.u64(ref.version);
    const std::optional<QByteArray> digest = decodeBase58(ref.digest);
    if (!digest || digest->size() != 32)
        throw WalletCoreError(QStringLiteral("Invalid coin digest"));
    w.bytes(*digest);
    Bcs amountBytes;
    amountBytes.u64(bigIntToUint64(amount));
    w.uleb128(0); // CallArg::Pure
    w.bytes(amountBytes.data());
    w.uleb128(0);
    w.bytes(address32(recipient, "recipient"));
    w.uleb128(2); // commands
    w.uleb128(2); // SplitCoins(Input 0, [Input 1])
    w.uleb128(1);
    w.u16(0);
    w.uleb128(1);
    w.uleb128(1);
    w.u16(1);
    w.uleb128(1); // TransferObjects([NestedResult(0, 0)], Input 2)
    w.uleb128(1);
    w.uleb128(3);
    w.u16(0);
    w.u16(0);
    w.uleb128(1);
    w.u16(2);
    const QByteArray senderBytes = address32(sender, "sender");
    w.fixed(senderBytes);
    w.uleb128(0); // GasData: no payment objects
    w.fixed(senderBytes);
    w.u64(bigIntToUint64(gasPrice));
    w.u64(quint64(kDryRunBudget));
    w.uleb128(0); // TransactionExpiration::None
    return w.data();
}

QCoro::Task<BigInt> SuiChainService::_estimateGasBudget(
    QString sender, QString recipient, BigInt amount, QString coinType)
{
    const ServiceLife::Watch alive = life_.watch();
    try {
        const QJsonArray coins = co_await getCoins(sender, coinType);
        if (coins.isEmpty())
            co_return BigInt(kOtherDefaultBudget);
        alive.check();
        const BigInt gasPrice = co_await getGasPrice();
        alive.check();
        const QByteArray tx = splitAndTransferBytes(coins.first().toObject(), amount, recipient, sender, gasPrice);
        const QJsonArray params { QString::fromLatin1(tx.toBase64()) };
        const QJsonValue result = co_await rpc.call(QStringLiteral("sui_dryRunTransactionBlock"), params);
        alive.check();
        const QJsonObject effects = result.toObject().value(QStringLiteral("effects")).toObject();
        if (effects.value(QStringLiteral("status")).toObject().value(QStringLiteral("status")).toString()
            != QLatin1String("success"))
            co_return _getDefaultGasBudget(coinType);
        const QJsonObject used = effects.value(QStringLiteral("gasUsed")).toObject();
        const BigInt base = numberOf(used.value(QStringLiteral("computationCost"))) + gasSafeOverhead * gasPrice;
        const BigInt total = base + numberOf(used.value(QStringLiteral("storageCost")))
            - numberOf(used.value(QStringLiteral("storageRebate")));
        co_return (base > total ? base : total) * 110 / 100;
    } catch (const std::exception& e) {
        alive.check(); // no budget for a service that is gone
        Log::error(QStringLiteral("Error estimating gas budget: ") + errorText(e));
    }
    co_return _getDefaultGasBudget(coinType);
}

QCoro::Task<Pair<BigInt, BigInt>> SuiChainService::getTransferGasLimit(
    QString address, BigInt amount, std::optional<QString> coinType)
{
    const BigInt budget
        = co_await _estimateGasBudget(address, address, amount, coinType.value_or(QString::fromLatin1(kSuiCoinType)));
    co_return Pair<BigInt, BigInt> { budget, BigInt(1) };
}

QCoro::Task<ContractInfo> SuiChainService::getTokenInfo(
    QString coinType, std::optional<QString>, std::optional<QString>)
{
    const QJsonArray params { coinType };
    const QJsonValue result = co_await rpc.call(QStringLiteral("suix_getCoinMetadata"), params);
    ContractInfo info;
    info.address = coinType;
    info.precision = QStringLiteral("0");
    if (result.isObject()) {
        const QJsonObject metadata = result.toObject();
        info.precision = QString::fromStdString(numberOf(metadata.value(QStringLiteral("decimals"))).str());
        info.name = metadata.value(QStringLiteral("name")).toString();
        info.symbol = metadata.value(QStringLiteral("symbol")).toString();
    }
    co_return info;
}

QCoro::Task<QList<AssetBean>> SuiChainService::getTrackedTokenBalances(
    QString owner, qint64 cId, qint64 aaId, QStringList coinTypes)
{
    const QSet<QString> wanted = trackedKeys(coinTypes);
    if (wanted.isEmpty())
        co_return QList<AssetBean> {};
    const ServiceLife::Watch alive = life_.watch();
    try {
        std::shared_ptr<ChainBean> chain;
        if (daos_)
            if (const std::optional<Chain> row = co_await daos_->chainDao().getChainByCId(cId))
                chain = ChainBean::fromTable(*row);
        alive.check();
        const QJsonArray params { owner };
        const QJsonValue result = co_await rpc.call(QStringLiteral("suix_getAllBalances"), params);
        alive.check();
        QList<Holding> holdings;
        for (const QJsonValue& entry : result.toArray()) {
            const QString type = entry.toObject().value(QStringLiteral("coinType")).toString();
            if (wanted.contains(type.toLower()))
                holdings.append({ type, numberOf(entry.toObject().value(QStringLiteral("totalBalance"))) });
        }
        if (!holdings.isEmpty() && !chain)
            throw WalletCoreError(QStringLiteral("chain %1 is not in the catalogue").arg(cId));
        const auto logo = [chain](const QString& type) { return chain->iconUrl(type); };
        co_return co_await nodeAssets(cId, aaId, holdings, logo);
    } catch (const std::exception& e) {
        alive.check(); // no empty list for a service that is gone
        Log::error(QStringLiteral("Error getting tracked Sui balances: ") + errorText(e));
    }
    co_return QList<AssetBean> {};
}

QCoro::Task<QString> SuiChainService::sendTransaction(QString txBytes, QStringList signatures)
{
    const QJsonArray params { txBytes, QJsonArray::fromStringList(signatures),
        QJsonObject { { QStringLiteral("showEffects"), true } } };
    const QJsonValue result = co_await rpc.call(QStringLiteral("sui_executeTransactionBlock"), params);
    const QString digest = result.toObject().value(QStringLiteral("digest")).toString();
    if (digest.isEmpty())
        throw WalletCoreError(QStringLiteral("The node gave no transaction digest"));
    co_return digest;
}

QCoro::Task<QString> SuiChainService::transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex)
{
    co_return co_await transferToken(from, to, amount, QString::fromLatin1(kSuiCoinType), privateKeyHex);
}

QCoro::Task<QString> SuiChainService::pay(
    QString from, QString to, BigInt amount, QString coinType, QString privateKeyHex)
{
    const ServiceLife::Watch alive = life_.watch();
    const bool native = coinType == QLatin1String(kSuiCoinType);
    const QJsonArray coins = co_await getCoins(from, coinType);
    alive.check();
    if (coins.isEmpty())
        throw WalletCoreError(QStringLiteral("No coins available for transfer"));
    // A price of 0 is refused by every validator: no point signing with it.
    const BigInt referenceGasPrice = co_await getReferenceGasPrice();
    alive.check();
    if (referenceGasPrice <= 0)
        throw WalletCoreError(QStringLiteral("No reference gas price from the node"));
    const BigInt budget = co_await _estimateGasBudget(from, to, amount, coinType);
    alive.check();
    std::optional<QJsonObject> gasCoin;
    if (!native) {
        const QJsonArray suiCoins = co_await getCoins(from, QString::fromLatin1(kSuiCoinType));
        alive.check();
        if (suiCoins.isEmpty())
            throw WalletCoreError(QStringLiteral("No SUI coin to pay the gas"));
        gasCoin = suiCoins.first().toObject();
    }

    ws::SuiSigningFields input;
    input.privateKey = WalletCoreLink::privateKeyFromHex(privateKeyHex);
    input.signer = from;
    input.gasBudget = bigIntToUint64(budget);
    input.referenceGasPrice = bigIntToUint64(referenceGasPrice);
    for (qsizetype i = 0; i < coins.size() && i < kMaxInputCoins; ++i)
        input.inputCoins << objectRef(coins.at(i).toObject());
    input.recipients << to;
    input.amounts << bigIntToUint64(amount);
    input.paySui = native;
    if (!native)
        input.gas = objectRef(*gasCoin);
    const ws::Table& signing = WalletCoreLink::signing();
    const QByteArray signedBytes = WalletCoreLink::anySign(signing.suiSigningInput(input), kSuiCoin);
    input.privateKey.clear();
    const std::optional<ws::SuiSigned> output = signing.suiSigned(signedBytes);
    if (!output)
        throw WalletCoreError(QStringLiteral("The signer gave an unreadable answer"));
    if (output->error != 0 || output->unsignedTx.isEmpty())
        throw WalletCoreError(QStringLiteral("Transaction signing failed: ") + output->errorMessage);
    const QStringList signatures { output->signature };
    co_return co_await sendTransaction(output->unsignedTx, signatures);
}

QCoro::Task<QString> SuiChainService::transferToken(
    QString from, QString to, BigInt amount, QString coinType, QString privateKeyHex)
{
    try {
        co_return co_await pay(from, to, amount, coinType, privateKeyHex);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error transferring token: ") + errorText(e));
        throw WalletCoreError(QStringLiteral("Failed to transfer token: ") + errorText(e));
    }
}

QCoro::Task<QString> SuiChainService::signRawTransaction(QVariantMap request, PrivateKey privateKey)
{
    if (!privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    // Dapps hand over the built transaction bytes under one of these names;
    // only those bytes are signed, never the request as it stands.
    QString txBytes;
    for (const char* name : { "txBytes", "transactionBlock", "transaction" }) {
        const QVariant value = request.value(QLatin1String(name));
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
            txBytes = value.toString();
            break;
        }
    }
    const auto decoded = QByteArray::fromBase64Encoding(txBytes.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (txBytes.isEmpty() || !decoded || (*decoded).isEmpty())
        throw WalletCoreError(QStringLiteral("The dapp's request holds no Base64 transaction bytes"));
    // A page may only have this account sign what spends from this account.
    const QString self = WalletCoreLink::addressOfKey(privateKey.data(), kSuiCoin);
    const QByteArray selfBytes = QByteArray::fromHex(self.mid(2).toLatin1());
    for (const char* name : { "from", "sender", "address" }) {
        const QString named = request.value(QLatin1String(name)).toString();
        if (!named.isEmpty() && named.compare(self, Qt::CaseInsensitive) != 0)
            throw WalletCoreError(
                QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(named));
    }
    const QByteArray sender = SuiTransactionSender::of(*decoded);
    if (sender != selfBytes)
        throw WalletCoreError(QStringLiteral("Dapp transaction from 0x%1 does not match the signing account")
                .arg(QString::fromLatin1(sender.toHex())));
    const QJsonObject signingInput { { QStringLiteral("txBytes"), txBytes } };
    const QString json = QString::fromUtf8(QJsonDocument(signingInput).toJson(QJsonDocument::Compact));
    co_return WalletCoreLink::signJson(json, privateKey.data(), kSuiCoin);
}

QCoro::Task<TranFromChain> SuiChainService::getTransactionInfo(QString digest)
{
    const QJsonArray params { digest, QJsonObject { { QStringLiteral("showEffects"), true } } };
    const QJsonValue result = co_await rpc.call(QStringLiteral("sui_getTransactionBlock"), params);
    const QJsonObject block = result.toObject();
    TranFromChain info;
    const QJsonValue checkpoint = block.value(QStringLiteral("checkpoint"));
    if (!checkpoint.isUndefined() && !checkpoint.isNull()) {
        info.blockNumber = QString::fromStdString(numberOf(checkpoint).str());
        info.blockHash = info.blockNumber;
    }
    const QJsonObject effects = block.value(QStringLiteral("effects")).toObject();
    const QJsonObject used = effects.value(QStringLiteral("gasUsed")).toObject();
    const auto cost = [&used](const char* name) {
        const QJsonValue value = used.value(QLatin1String(name));
        return value.isUndefined() || value.isNull() ? BigInt(0) : numberOf(value);
    };
    info.gasUsed
        = QString::fromStdString((cost("computationCost") + cost("storageCost") - cost("storageRebate")).str());
    info.effectiveGasPrice = QStringLiteral("0");
    // Failed effects are final failures; success is final once a checkpoint holds it.
    const QString status
        = effects.value(QStringLiteral("status")).toObject().value(QStringLiteral("status")).toString();
    if (status == QLatin1String("failure")) {
        info.status = 1;
        info.failure = effects.value(QStringLiteral("status")).toObject().value(QStringLiteral("error")).toString();
    } else if (status == QLatin1String("success") && !info.blockNumber.isEmpty())
        info.status = 0;
    else
        info.status = 2;
    co_return info;
}
