#include "TronChainService.h"

#include "TronAddress.h"
#include "WalletCoreLink.h"
#include "base/Common.h"
#include "erc20_abi.h"
#include "os/Log.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/service/WhenAll.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

namespace {

constexpr int kTronCoinType = 195;

// The TRC-20 functions the wallet calls have the ERC-20 shape, so one table serves both.
const AbiFunction& trc20Contract(const QString& name)
{
    static const QHash<QString, AbiFunction> table = AbiFunction::parseTable(QByteArray(kErc20AbiJson));
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        throw WalletCoreError(QStringLiteral("Unknown token function %1").arg(name));
    return *it;
}

QString base58(const QString& address)
{
    return TronAddress::toBase58(TronAddress::toBytes(address));
}

QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Call arguments in the table's form: Tron addresses become 20-byte hex words.
QStringList abiArgs(const AbiFunction& function, const QStringList& args)
{
    QStringList out = args;
    const QStringList types = function.inputTypes();
    for (qsizetype i = 0; i < out.size() && i < types.size(); ++i)
        if (types.at(i) == QLatin1String("address"))
            out[i] = TronAddress::toAbiHex(TronAddress::toBytes(out.at(i)));
    return out;
}

QString encodedCall(const QString& function, const QStringList& args)
{
    const AbiFunction& abi = trc20Contract(function);
    return hexOf(abi.encodeCall(abiArgs(abi, args)));
}

QString integerText(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(nodeCount(value)) : QString();
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The amount a Tron contract field can hold; anything larger is refused, not cut.
qint64 sunAmount(const BigInt& amount)
{
    if (amount < 0)
        throw WalletCoreError(QStringLiteral("Negative amount"));
    return bigIntToInt64(amount);
}

QByteArray keyFromHex(const QString& privateKeyHex)
{
    const QByteArray key = WalletCoreLink::privateKeyFromHex(privateKeyHex);
    // Checked before any request: nothing is built or sent for a bad key.
    WalletCoreLink::addressOfKey(key, kTronCoinType);
    return key;
}

} // namespace

TronChainService::TronChainService(QString rpcUrl, std::shared_ptr<HttpClientBase> httpclient, TokenRegistrar registrar)
    : rpc_(std::move(rpcUrl), std::move(httpclient))
    , registrar_(std::move(registrar))
{
}

QString TronChainService::transferParameter(const QString& to, const BigInt& amount)
{
    return encodedCall(QStringLiteral("transfer"), { to, toDecimal(amount) });
}

qint64 TronChainService::dappFeeLimit(const QVariant& feeLimit)
{
    if (!feeLimit.isValid() || feeLimit.isNull())
        return kContractFeeLimit;
    BigInt value = 0;
    try {
        value = parseQuantity(feeLimit.toString().trimmed());
    } catch (const WalletCoreError&) {
    }
    if (value <= 0 || value > std::numeric_limits<qint64>::max())
        return kContractFeeLimit;
    return bigIntToInt64(value);
}

QCoro::Task<QJsonObject> TronChainService::request(QString path, QJsonObject body)
{
    co_return co_await rpc_.doRequest(path, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QCoro::Task<std::optional<QJsonObject>> TronChainService::getNowBlock()
{
    try {
        co_return co_await request(QStringLiteral("wallet/getnowblock"), QJsonObject());
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error getting now block: ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<qint64> TronChainService::getBlockNumber()
{
    const std::optional<QJsonObject> block = co_await getNowBlock();
    if (!block)
        co_return 0;
    const QJsonValue number = block->value(QStringLiteral("block_header"))
                                  .toObject()
                                  .value(QStringLiteral("raw_data"))
                                  .toObject()
                                  .value(QStringLiteral("number"));
    co_return number.isUndefined() ? 0 : nodeCount(number);
}

QCoro::Task<BigInt> TronChainService::getBalance(QString address)
{
    const QJsonObject body { { QStringLiteral("address"), base58(address) }, { QStringLiteral("visible"), true } };
    const QJsonObject account = co_await request(QStringLiteral("wallet/getaccount"), body);
    // An account that never held TRX has no balance field.
    const QJsonValue balance = account.value(QStringLiteral("balance"));
    co_return balance.isUndefined() ? BigInt(0) : BigInt(nodeCount(balance));
}

QCoro::Task<QJsonObject> TronChainService::chainParameters()
{
    const QJsonObject answer = co_await request(QStringLiteral("wallet/getchainparameters"), QJsonObject());
    QJsonObject values;
    for (const QJsonValue& entry : answer.value(QStringLiteral("chainParameter")).toArray()) {
        const QJsonObject pair = entry.toObject();
        values.insert(pair.value(QStringLiteral("key")).toString(), pair.value(QStringLiteral("value")));
    }
    co_return values;
}

namespace {

BigInt parameter(const QJsonObject& parameters, const QString& key)
{
    const QJsonValue value = parameters.value(key);
    if (value.isUndefined() || value.isNull())
        throw WalletCoreError(QStringLiteral("The Tron node did not report %1").arg(key));
    return BigInt(nodeCount(value));
}

} // namespace

QCoro::Task<BigInt> TronChainService::getGas(std::optional<BigInt>)
{
    const QJsonObject parameters = co_await chainParameters();
    co_return parameter(parameters, QStringLiteral("getEnergyFee"));
}

QCoro::Task<BigInt> TronChainService::estimateEnergy(QString contract, QString owner, QString parameterHex)
{
    try {
        const QJsonObject body { { QStringLiteral("owner_address"), base58(owner) },
            { QStringLiteral("contract_address"), base58(contract) }, { QStringLiteral("parameter"), parameterHex },
            { QStringLiteral("visible"), true } };
        const QJsonObject answer = co_await request(QStringLiteral("wallet/triggerconstantcontract"), body);
        co_return BigInt(nodeCount(answer.value(QStringLiteral("energy_used"))));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error estimating energy: ") + errorText(e));
    }
    co_return BigInt(0);
}

QCoro::Task<Pair<BigInt, BigInt>> TronChainService::getTransferGasLimit(
    QString sender, BigInt amount, std::optional<QString> contract)
{
    const ServiceLife::Watch alive = life_.watch();
    const QJsonObject parameters = co_await chainParameters();
    alive.check();
    if (!contract)
        co_return Pair<BigInt, BigInt> { parameter(parameters, QStringLiteral("getTransactionFee")),
            BigInt(kTrxBandwidthLimit) };
    // A transfer to the sender itself: the energy of the call, not of a real move.
    const QString call = transferParameter(sender, amount);
    const BigInt energy = co_await estimateEnergy(*contract, sender, call);
    const BigInt price = parameter(parameters, QStringLiteral("getEnergyFee"));
    Log::debug(QStringLiteral("energyUsed ") + toDecimal(energy) + QStringLiteral(" energyFee ") + toDecimal(price));
    co_return Pair<BigInt, BigInt> { price, energy * kEnergyLimitFactor };
}

QCoro::Task<BigInt> TronChainService::getTokenBalance(QString owner, QString contract)
{
    const QJsonObject body { { QStringLiteral("owner_address"), base58(owner) },
        { QStringLiteral("contract_address"), base58(contract) },
        { QStringLiteral("data"), encodedCall(QStringLiteral("balanceOf"), { owner }) },
        { QStringLiteral("visible"), true } };
    const QJsonObject answer = co_await request(QStringLiteral("wallet/triggersmartcontract"), body);
    const QJsonArray results = answer.value(QStringLiteral("constant_result")).toArray();
    if (results.isEmpty() || results.first().toString().isEmpty())
        co_return BigInt(0);
    co_return hexToInt(results.first().toString());
}

QCoro::Task<QString> TronChainService::contractCall(QString contract, QString functionName, QStringList args)
{
    const AbiFunction& function = trc20Contract(functionName);
    const QString address = base58(contract);
    const QJsonObject body { { QStringLiteral("owner_address"), address },
        { QStringLiteral("contract_address"), address },
        { QStringLiteral("data"), hexOf(function.encodeCall(abiArgs(function, args))) },
        { QStringLiteral("visible"), true } };
    const QJsonObject answer = co_await request(QStringLiteral("wallet/triggersmartcontract"), body);
    const QJsonArray results = answer.value(QStringLiteral("constant_result")).toArray();
    if (results.isEmpty())
        throw WalletCoreError(QStringLiteral("Contract %1 gave no %2").arg(contract, functionName));
    const QStringList outputs = function.decodeOutput(hexToBytes(results.first().toString()));
    if (outputs.isEmpty())
        throw WalletCoreError(QStringLiteral("Contract %1 gave no %2").arg(contract, functionName));
    co_return outputs.first();
}

QCoro::Task<ContractInfo> TronChainService::getTokenInfo(
    QString contract, std::optional<QString> fallbackName, std::optional<QString> fallbackSymbol)
{
    const ServiceLife::Watch alive = life_.watch();
    ContractInfo info;
    const qint64 tokenId = kit::Common::safeParesInt(contract);
    if (tokenId != 0) {
        const QJsonObject body { { QStringLiteral("value"), tokenId } };
        const QJsonObject issue = co_await request(QStringLiteral("wallet/getassetissuebyid"), body);
        info.address
            = TronAddress::toBase58(TronAddress::toBytes(issue.value(QStringLiteral("owner_address")).toString()));
        info.name = hexToText(issue.value(QStringLiteral("name")).toString());
        info.symbol = hexToText(issue.value(QStringLiteral("abbr")).toString());
        // A token issued without decimals has no precision field.
        const QJsonValue precision = issue.value(QStringLiteral("precision"));
        info.precision = QString::number(precision.isUndefined() ? 0 : nodeCount(precision));
        co_return info;
    }
    const QStringList none;
    info.address = contract;
    info.precision = co_await contractCall(contract, QStringLiteral("decimals"), none);
    alive.check();
    info.name = fallbackName ? fallbackName->trimmed() : QString();
    if (info.name.isEmpty())
        info.name = co_await contractCall(contract, QStringLiteral("name"), none);
    alive.check();
    info.symbol = fallbackSymbol ? fallbackSymbol->trimmed() : QString();
    if (info.symbol.isEmpty())
        info.symbol = co_await contractCall(contract, QStringLiteral("symbol"), none);
    co_return info;
}

QCoro::Task<QList<AssetBean>> TronChainService::getAllTokenBalances(QString address, qint64 cId, qint64 aaId)
{
    if (!registrar_)
        throw WalletCoreError(QStringLiteral("No token catalogue for the Tron chain"));
    const QJsonObject body { { QStringLiteral("address"), base58(address) }, { QStringLiteral("visible"), true } };
    const ServiceLife::Watch alive = life_.watch();
    const QJsonObject account = co_await request(QStringLiteral("wallet/getaccount"), body);
    alive.check();
    std::vector<QCoro::Task<std::optional<AssetBean>>> tasks;
    for (const QJsonValue& entry : account.value(QStringLiteral("assetV2")).toArray()) {
        const QJsonObject holding = entry.toObject();
        tasks.push_back([](TronChainService* self, ServiceLife::Watch alive, QString id, BigInt value, qint64 cId,
                            qint64 aaId) -> QCoro::Task<std::optional<AssetBean>> {
            const ContractInfo info = co_await self->getTokenInfo(id);
            alive.check();
            // Decimals no token has are not stored, nor any amount made with them.
            if (!AmountFormatter::decimalsOf(info.precision)) {
                Log::warn(QStringLiteral("Tron token %1 left out: its precision \"%2\" is no token's")
                        .arg(id, info.precision));
                co_return std::nullopt;
            }
            const qint64 tokenId
                = co_await self->registrar_(cId, info.address, info.precision, 500, info.symbol, info.name);
            AssetBean asset;
            asset.cId = cId;
            asset.aaId = aaId;
            asset.tokenId = tokenId;
            asset.name = info.name;
            asset.symbol = info.symbol;
            asset.amount = std::make_shared<AmountFormatter>(
                AmountFormatter::of(value, *AmountFormatter::decimalsOf(info.precision)));
            asset.contractAddress = id;
            asset.status = 1;
            asset.orderBy = 1;
            co_return asset;
        }(this, alive, holding.value(QStringLiteral("key")).toString(),
                                             BigInt(nodeCount(holding.value(QStringLiteral("value")))), cId, aaId));
    }
    QList<AssetBean> assets;
    for (const std::optional<AssetBean>& asset : co_await walletasync::whenAll(std::move(tasks)))
        if (asset)
            assets << *asset;
    co_return assets;
}

QCoro::Task<QJsonObject> TronChainService::createTransaction(QString owner, QString to, qint64 amount)
{
    const QJsonObject body { { QStringLiteral("owner_address"), TronAddress::toHex(TronAddress::toBytes(owner)) },
        { QStringLiteral("to_address"), TronAddress::toHex(TronAddress::toBytes(to)) },
        { QStringLiteral("amount"), amount }, { QStringLiteral("visible"), false } };
    co_return co_await request(QStringLiteral("wallet/createtransaction"), body);
}

QCoro::Task<QJsonObject> TronChainService::triggerConstant(
    QString owner, QString contract, QString dataHex, qint64 callValue)
{
    QJsonObject body { { QStringLiteral("owner_address"), base58(owner) },
        { QStringLiteral("contract_address"), base58(contract) }, { QStringLiteral("data"), dataHex },
        { QStringLiteral("visible"), true } };
    if (callValue > 0)
        body.insert(QStringLiteral("call_value"), callValue);
    const QJsonObject answer = co_await request(QStringLiteral("wallet/triggerconstantcontract"), body);
    const QJsonValue transaction = answer.value(QStringLiteral("transaction"));
    if (!transaction.isObject())
        throw WalletCoreError(QStringLiteral("The Tron node built no transaction for the contract call"));
    co_return transaction.toObject();
}

QCoro::Task<QString> TronChainService::signAndBroadcast(
    QJsonObject transaction, TronExpectation expected, qint64 feeLimit, QByteArray key)
{
    const QByteArray raw = TronTransaction::rawFromNode(transaction);
    TronTransaction::check(raw, expected);
    const QString hex = TronTransaction::sign(raw, feeLimit, key);
    key.fill('\0');
    const QJsonObject body { { QStringLiteral("transaction"), hex } };
    const QJsonObject answer = co_await request(QStringLiteral("wallet/broadcasthex"), body);
    const QString txid = answer.value(QStringLiteral("txid")).toString();
    if (txid.isEmpty())
        throw WalletCoreError(QStringLiteral("The Tron node's broadcast answer has no txid"));
    // A refused transaction is not on its way: its id would only ever be a
    // pending record of nothing. The node's duplicate answer means it has it.
    const QString code = answer.value(QStringLiteral("code")).toString();
    if (answer.value(QStringLiteral("result")) == QJsonValue(false) && code != QLatin1String("DUP_TRANSACTION_ERROR")) {
        const QString message
            = QString::fromUtf8(QByteArray::fromHex(answer.value(QStringLiteral("message")).toString().toLatin1()));
        throw WalletCoreError(
            QStringLiteral("The Tron node refused the transaction: %1 %2").arg(code, message).trimmed());
    }
    co_return txid;
}

QCoro::Task<QString> TronChainService::transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex)
{
    try {
        const QByteArray key = keyFromHex(privateKeyHex);
        TronExpectation expected;
        expected.kind = TronExpectation::Kind::Transfer;
        expected.owner = TronAddress::toBytes(from);
        expected.to = TronAddress::toBytes(to);
        expected.amount = sunAmount(amount);
        const ServiceLife::Watch alive = life_.watch();
        const QJsonObject transaction = co_await createTransaction(from, to, expected.amount);
        alive.check();
        co_return co_await signAndBroadcast(transaction, expected, kTrxFeeLimit, key);
    } catch (const std::exception& e) {
        throw WalletCoreError(QStringLiteral("Failed to create TRX transfer transaction: ") + errorText(e));
    }
}

QCoro::Task<QString> TronChainService::transferToken(
    QString from, QString to, BigInt amount, QString contract, QString privateKeyHex)
{
    const QByteArray key = keyFromHex(privateKeyHex);
    const QString data = transferParameter(to, amount);
    TronExpectation expected;
    expected.kind = TronExpectation::Kind::Trigger;
    expected.owner = TronAddress::toBytes(from);
    expected.to = TronAddress::toBytes(contract);
    expected.callData = QByteArray::fromHex(data.toLatin1());
    const ServiceLife::Watch alive = life_.watch();
    const QJsonObject transaction = co_await triggerConstant(from, contract, data, 0);
    alive.check();
    co_return co_await signAndBroadcast(transaction, expected, kContractFeeLimit, key);
}

QCoro::Task<QString> TronChainService::sendDappTransction(QVariantMap request, PrivateKey privateKey)
{
    if (!privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    const QByteArray key = privateKey.data();
    const QString from = request.value(QStringLiteral("from")).toString();
    const QString to = request.value(QStringLiteral("to")).toString();
    const QString data = request.value(QStringLiteral("data")).toString();
    const QString valueText = request.value(QStringLiteral("value")).toString();
    // Decimal or "0x" hex, as an EVM page's value is read.
    const qint64 value = valueText.isEmpty() ? 0 : sunAmount(parseQuantity(valueText));
    const qint64 feeLimit = dappFeeLimit(request.value(QStringLiteral("feeLimit")));

    TronExpectation expected;
    expected.owner = TronAddress::toBytes(from);
    expected.to = TronAddress::toBytes(to);
    expected.amount = value;
    // A page may only spend from the account whose key signs.
    if (TronAddress::toBytes(WalletCoreLink::addressOfKey(key, kTronCoinType)) != expected.owner)
        throw WalletCoreError(QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(from));

    const ServiceLife::Watch alive = life_.watch();
    QJsonObject transaction;
    if (!data.isEmpty() && data != QLatin1String("0x")) {
        const QString call = strip0x(data);
        expected.kind = TronExpectation::Kind::Trigger;
        expected.callData = hexToBytes(call);
        transaction = co_await triggerConstant(from, to, call, value);
    } else {
        expected.kind = TronExpectation::Kind::Transfer;
        transaction = co_await createTransaction(from, to, value);
    }
    alive.check();
    co_return co_await signAndBroadcast(transaction, expected, feeLimit, key);
}

QCoro::Task<QString> TronChainService::signRawTransaction(QVariantMap description, PrivateKey privateKey)
{
    if (!privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    // Pages hand over the node's transaction object; the signer signs only
    // encoded bytes, so a transaction that carries just its JSON raw data
    // gets those bytes made from it.
    const QByteArray raw = TronTransaction::rawFromNode(QJsonObject::fromVariantMap(description));
    TronTransaction::checkOwner(
        raw, TronAddress::toBytes(WalletCoreLink::addressOfKey(privateKey.data(), kTronCoinType)));
    if (!description.contains(QStringLiteral("raw_data_hex")))
        description.insert(QStringLiteral("raw_data_hex"), hexOf(raw));
    const QString json
        = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(description)).toJson(QJsonDocument::Compact));
    co_return WalletCoreLink::signJson(json, privateKey.data(), kTronCoinType);
}

QCoro::Task<TranFromChain> TronChainService::getTransactionInfo(QString txId)
{
    const QJsonObject body { { QStringLiteral("value"), txId } };
    const QJsonObject info = co_await request(QStringLiteral("wallet/gettransactioninfobyid"), body);
    TranFromChain tran;
    tran.blockNumber = integerText(info.value(QStringLiteral("blockNumber")));
    tran.blockHash = tran.blockNumber;
    tran.gasUsed = integerText(info.value(QStringLiteral("fee")));
    // The node leaves a fee of 0 out: a transaction in a block without one burnt nothing.
    if (tran.gasUsed.isEmpty() && !tran.blockNumber.isEmpty())
        tran.gasUsed = QStringLiteral("0");
    tran.effectiveGasPrice = tran.gasUsed;
    // Plain TRX transfers carry no receipt result at all; only a result other
    // than success, or a failed execution, marks a transaction failed.
    const QJsonValue result = info.value(QStringLiteral("receipt")).toObject().value(QStringLiteral("result"));
    const bool failed = (result.isString() && result.toString() != QLatin1String("SUCCESS"))
        || info.value(QStringLiteral("result")).toString() == QLatin1String("FAILED");
    tran.status = failed ? 1 : 0;
    if (failed) {
        // The node's message is hex of its text.
        const QString message
            = QString::fromUtf8(QByteArray::fromHex(info.value(QStringLiteral("resMessage")).toString().toLatin1()));
        tran.failure = result.isString() && result.toString() != QLatin1String("SUCCESS") ? result.toString()
                                                                                          : QStringLiteral("FAILED");
        if (!message.trimmed().isEmpty())
            tran.failure += QStringLiteral(": ") + message.trimmed();
    }
    co_return tran;
}
