#include "EvmChainService.h"

#include "WalletCoreLink.h"
#include "erc20_abi.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "signing/WalletSigning.h"
#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <limits>

namespace {

constexpr int kEthereumCoinType = 60;
constexpr qint64 kFeeFloorMargin = 1'200'000'000; // 1.2 gwei above the block's base fee

const QHash<QString, AbiFunction>& erc20Contract()
{
    static const QHash<QString, AbiFunction> table = AbiFunction::parseTable(QByteArray(kErc20AbiJson));
    return table;
}

const AbiFunction& erc20(const QString& name)
{
    const auto it = erc20Contract().constFind(name);
    if (it == erc20Contract().constEnd())
        throw WalletCoreError(QStringLiteral("Unknown token function %1").arg(name));
    return *it;
}

// aggregate3((address,bool,bytes)[]) returns (bool,bytes)[]; encoded by hand.
const AbiFunction& multicall3Contract()
{
    static const AbiFunction aggregate3(QStringLiteral("aggregate3"), { QStringLiteral("(address,bool,bytes)[]") },
        { QStringLiteral("(bool,bytes)[]") });
    return aggregate3;
}

QByteArray encodeAggregate3(const QStringList& targets, const QByteArray& callData)
{
    QList<QByteArray> tuples;
    for (const QString& target : targets)
        tuples.append(AbiFunction::addressWord(target) + AbiFunction::word(1) + AbiFunction::word(0x60)
            + AbiFunction::dynamicBytes(callData));
    QByteArray offsets;
    QByteArray body;
    const qsizetype headSize = 32 * tuples.size();
    for (const QByteArray& tuple : tuples) {
        offsets += AbiFunction::word(headSize + body.size());
        body += tuple;
    }
    return multicall3Contract().selector() + AbiFunction::word(0x20) + AbiFunction::word(tuples.size()) + offsets
        + body;
}

struct CallResult {
    bool success = false;
    QByteArray returnData;
};

qsizetype smallOffset(const BigInt& value, const QByteArray& data)
{
    if (value > data.size())
        throw WalletCoreError(QStringLiteral("Contract answer too short"));
    return qsizetype(static_cast<qint64>(value));
}

QList<CallResult> decodeAggregate3(const QByteArray& data)
{
    QList<CallResult> results;
    if (data.isEmpty())
        return results;
    const qsizetype array = smallOffset(AbiFunction::readWord(data, 0), data);
    const qsizetype count = smallOffset(AbiFunction::readWord(data, array), data);
    const qsizetype base = array + 32;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype tuple = base + smallOffset(AbiFunction::readWord(data, base + 32 * i), data);
        CallResult r;
        r.success = AbiFunction::readWord(data, tuple) == 1;
        r.returnData = AbiFunction::readBytes(data, tuple + smallOffset(AbiFunction::readWord(data, tuple + 32), data));
        results.append(r);
    }
    return results;
}

// [{"to", "data"}, "latest"]: a read-only call at the newest block.
QJsonArray callParams(const QString& to, const QString& data)
{
    return { QJsonObject { { QStringLiteral("to"), to }, { QStringLiteral("data"), data } }, QStringLiteral("latest") };
}

QString quantityText(const QJsonValue& value)
{
    if (value.isString())
        return toDecimal(parseQuantity(value.toString()));
    if (const std::optional<qint64> number = JsonRead::int64(value, JsonRead::WholePart))
        return QString::number(*number);
    return {};
}

// Texts that mean the contract has no such function or is not a contract.
bool isExpectedCallFailure(const QString& error)
{
    const QString lower = error.toLower();
    return lower.contains(QLatin1String("execution reverted")) || lower.contains(QLatin1String("reverted"))
        || lower.contains(QLatin1String("invalid opcode")) || lower.contains(QLatin1String("call exception"));
}

QString withoutFirst0x(const QString& address)
{
    QString out = address;
    const qsizetype at = out.indexOf(QLatin1String("0x"));
    if (at >= 0)
        out.remove(at, 2);
    return out;
}

} // namespace

EvmChainService::EvmChainService(
    QString rpcUrl, QString chainName, std::shared_ptr<HttpClientBase> client, DaoManager* daos)
    : rpc_(std::make_shared<EvmHttpService>(std::move(rpcUrl), std::move(client)))
    , chainName_(std::move(chainName))
    , daos_(daos)
    , nonceGate_(std::make_shared<NonceGate>())
{
}

QByteArray EvmChainService::signingBytes(const BigInt& value)
{
    if (value < 0)
        throw WalletCoreError(QStringLiteral("Negative amount"));
    QByteArray out;
    BigInt v = value;
    while (v > 0) {
        out.prepend(char(static_cast<unsigned>(v & 0xff)));
        v >>= 8;
    }
    if (out.isEmpty() || (static_cast<unsigned char>(out.at(0)) & 0x80))
        out.prepend('\0');
    return out;
}

QString EvmChainService::transferData(const QString& to, const BigInt& amount)
{
    // The amount's word refuses what no uint256 holds (negative or 2^256 and more).
    return QStringLiteral("0xa9059cbb") + withoutFirst0x(to).rightJustified(64, QLatin1Char('0'))
        + QString::fromLatin1(AbiFunction::word(amount).toHex());
}

QCoro::Task<qint64> EvmChainService::getBlockNumber()
{
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_blockNumber"));
    co_return nodeInt64(result);
}

QCoro::Task<BigInt> EvmChainService::getChainId()
{
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_chainId"));
    co_return parseQuantity(result.toString());
}

QCoro::Task<int> EvmChainService::getNetworkId()
{
    const BigInt id = co_await getChainId();
    if (id > std::numeric_limits<int>::max())
        throw WalletCoreError(QStringLiteral("Chain id %1 is out of range").arg(toDecimal(id)));
    co_return int(static_cast<long>(id));
}

QCoro::Task<BigInt> EvmChainService::getGasPrice()
{
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_gasPrice"));
    co_return parseQuantity(result.toString());
}

QCoro::Task<BigInt> EvmChainService::getTransactionCount(QString address)
{
    // "pending": a send the node has taken but not yet mined counts too.
    const QJsonArray params { address, QStringLiteral("pending") };
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_getTransactionCount"), params);
    co_return parseQuantity(result.toString());
}

QCoro::Task<BigInt> EvmChainService::estimateGas(
    std::optional<QString> data, QString from, QString to, std::optional<BigInt> value)
{
    QJsonObject call { { QStringLiteral("from"), from }, { QStringLiteral("to"), to } };
    if (data)
        call.insert(QStringLiteral("data"), *data);
    if (value)
        call.insert(QStringLiteral("value"), toHexQuantity(*value));
    const QJsonArray params { call, QStringLiteral("pending") };
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_estimateGas"), params);
    co_return parseQuantity(result.toString());
}

QCoro::Task<BigInt> EvmChainService::calculateGasLimit(
    QString from, QString to, std::optional<BigInt> value, std::optional<QString> data)
{
    std::optional<BigInt> estimate;
    try {
        estimate = co_await estimateGas(data, from, to, value);
    } catch (const std::exception&) {
    }
    if (!estimate)
        co_return (data && *data != QLatin1String("0x")) ? BigInt(kContractGasLimit) : BigInt(kDefaultGasLimit);
    // An estimate no block could hold is the node's fault, never a limit to sign.
    if (*estimate > kMaxGasEstimate)
        throw WalletCoreError(
            QStringLiteral("The node gave %1 where a number belongs").arg(toDecimal(*estimate).left(40)));
    co_return *estimate * 120 / 100;
}

QCoro::Task<BigInt> EvmChainService::getGas(std::optional<BigInt> gasLimit)
{
    const BigInt price = co_await getGasPrice();
    co_return price*(gasLimit ? *gasLimit : BigInt(kDefaultGasLimit));
}

QCoro::Task<Pair<BigInt, BigInt>> EvmChainService::getTransferGasLimit(
    QString sender, BigInt amount, std::optional<QString> contract)
{
    const ServiceLife::Watch alive = life_.watch();
    const QJsonArray params { QStringLiteral("latest"), true };
    const QJsonValue block = co_await rpc_.call(QStringLiteral("eth_getBlockByNumber"), params);
    alive.check();
    const BigInt nodePrice = co_await getGasPrice();
    alive.check();
    BigInt limit = kDefaultGasLimit;
    if (contract)
        limit = co_await calculateGasLimit(sender, *contract, BigInt(0), transferData(sender, amount));
    BigInt floor = 0;
    const QJsonValue baseFee = block.toObject().value(QStringLiteral("baseFeePerGas"));
    if (baseFee.isString())
        floor = parseQuantity(baseFee.toString()) + BigInt(kFeeFloorMargin);
    co_return Pair<BigInt, BigInt> { nodePrice > floor ? nodePrice : floor, limit };
}

QCoro::Task<BigInt> EvmChainService::getBalance(QString address)
{
    const QJsonArray params { address, QStringLiteral("latest") };
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_getBalance"), params);
    co_return parseQuantity(result.toString());
}

QCoro::Task<QStringList> EvmChainService::contractCall(QString contract, QString functionName, QStringList args)
{
    const AbiFunction& function = erc20(functionName);
    const QString data = QStringLiteral("0x") + QString::fromLatin1(function.encodeCall(args).toHex());
    const QJsonArray params = callParams(contract, data);
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_call"), params);
    const QByteArray output = hexToBytes(result.toString());
    // An account without code answers nothing at all.
    if (output.isEmpty())
        co_return QStringList {};
    co_return function.decodeOutput(output);
}

QCoro::Task<BigInt> EvmChainService::getTokenBalance(QString owner, QString contract)
{
    try {
        const QStringList args { owner };
        const QStringList outputs = co_await contractCall(contract, QStringLiteral("balanceOf"), args);
        if (outputs.isEmpty())
            co_return BigInt(0);
        co_return parseQuantity(outputs.first());
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        const QString line = QStringLiteral("Error getting token balance for ") + chainName_ + QLatin1Char(' ') + owner
            + QStringLiteral(" on contract ") + contract + QStringLiteral(": ") + error;
        if (isExpectedCallFailure(error))
            Log::warn(line);
        else
            Log::error(line);
        // No balance was read: 0 would be stored and shown as what the address holds.
        throw;
    }
}

QCoro::Task<std::optional<QHash<QString, BigInt>>> EvmChainService::multicallBalances(
    QString owner, QStringList contracts)
{
    if (multicallState_ == MulticallState::Unavailable)
        co_return std::nullopt;
    const ServiceLife::Watch alive = life_.watch();
    try {
        const QByteArray balanceOf = erc20(QStringLiteral("balanceOf")).encodeCall({ owner });
        const QString data = QStringLiteral("0x") + QString::fromLatin1(encodeAggregate3(contracts, balanceOf).toHex());
        const QJsonArray params = callParams(QString::fromLatin1(kMulticall3Address), data);
        const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_call"), params);
        alive.check();
        const QList<CallResult> results = decodeAggregate3(hexToBytes(result.toString()));
        if (results.size() < contracts.size())
            throw WalletCoreError(QStringLiteral("%1 results for %2 calls").arg(results.size()).arg(contracts.size()));
        QHash<QString, BigInt> balances;
        for (qsizetype i = 0; i < contracts.size(); ++i) {
            BigInt balance = 0;
            // A target without code answers success and nothing: no value, 0.
            if (results.at(i).success && !results.at(i).returnData.isEmpty()) {
                const QStringList values = erc20(QStringLiteral("balanceOf")).decodeOutput(results.at(i).returnData);
                if (!values.isEmpty())
                    balance = parseQuantity(values.first());
            }
            balances.insert(contracts.at(i).toLower(), balance);
        }
        multicallState_ = MulticallState::Available;
        co_return balances;
    } catch (const std::exception& e) {
        alive.check(); // a service gone while the node answered ends here, untouched
        if (multicallState_ != MulticallState::Unavailable)
            Log::warn(QStringLiteral("Multicall3 unavailable on ") + chainName_ + QStringLiteral(", fallback enabled: ")
                + QString::fromUtf8(e.what()));
        multicallState_ = MulticallState::Unavailable;
    }
    co_return std::nullopt;
}

QCoro::Task<QHash<QString, BigInt>> EvmChainService::getTrackedTokenBalanceMap(QString owner, QStringList contracts)
{
    QStringList wanted;
    for (const QString& contract : contracts) {
        const QString trimmed = contract.trimmed();
        if (!trimmed.isEmpty())
            wanted.append(trimmed);
    }
    if (wanted.isEmpty())
        co_return {};
    const ServiceLife::Watch alive = life_.watch();
    if (auto batched = co_await multicallBalances(owner, wanted))
        co_return *batched;
    QHash<QString, BigInt> balances;
    for (const QString& contract : wanted) {
        alive.check();
        try {
            balances.insert(contract.toLower(), co_await getTokenBalance(owner, contract));
        } catch (const std::exception&) {
            // Logged by the read; the token is left out of the answer.
        }
    }
    co_return balances;
}

QCoro::Task<QList<AssetBean>> EvmChainService::getAllTokenBalances(QString address, qint64 cId, qint64 aaId)
{
    if (!daos_)
        throw WalletCoreError(QStringLiteral("No wallet database for chain %1").arg(chainName_));
    // The wallet may close while the database answers: the manager goes with
    // it, and a service made for the call may go with its caller.
    const ServiceLife::Watch alive = life_.watch();
    const ServiceLife::Watch database = daos_->watch();
    const QList<Balance> rows = co_await daos_->balanceDao().getBalanceListByCId(aaId, cId);
    QList<Token> tokens;
    for (const Balance& row : rows) {
        // The native coin's row has no token row behind it.
        if (row.tokenId() == -1)
            continue;
        alive.check();
        database.check();
        tokens.append(co_await daos_->tokenDao().getToken(row.tokenId()));
    }
    alive.check();
    QStringList contracts;
    for (const Token& token : tokens)
        contracts.append(token.contractAddress());
    const QHash<QString, BigInt> balances = co_await getTrackedTokenBalanceMap(address, contracts);
    QList<AssetBean> assets;
    for (const Token& token : tokens) {
        AssetBean asset;
        asset.cId = cId;
        asset.aaId = aaId;
        asset.tokenId = token.tokenId();
        asset.name = token.tokenName();
        asset.symbol = token.symbol();
        asset.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(
            balances.value(token.contractAddress().trimmed().toLower(), BigInt(0)), int(token.decimals())));
        asset.price = QStringLiteral("0");
        asset.valuation = QStringLiteral("0");
        asset.contractAddress = token.contractAddress();
        asset.status = 1;
        asset.orderBy = token.orderBy();
        assets.append(asset);
    }
    co_return assets;
}

QCoro::Task<ContractInfo> EvmChainService::getTokenInfo(
    QString contract, std::optional<QString>, std::optional<QString>)
{
    const auto first = [&contract](const QStringList& outputs, const char* what) {
        if (outputs.isEmpty())
            throw WalletCoreError(QStringLiteral("Contract %1 gave no %2").arg(contract, QLatin1String(what)));
        return outputs.first();
    };
    const ServiceLife::Watch alive = life_.watch();
    ContractInfo info;
    info.address = contract;
    const QStringList none;
    const QStringList names = co_await contractCall(contract, QStringLiteral("name"), none);
    alive.check();
    info.name = first(names, "name");
    const QStringList symbols = co_await contractCall(contract, QStringLiteral("symbol"), none);
    alive.check();
    info.symbol = first(symbols, "symbol");
    const QStringList decimals = co_await contractCall(contract, QStringLiteral("decimals"), none);
    info.precision = toDecimal(parseQuantity(first(decimals, "decimals")));
    co_return info;
}

QCoro::Task<QString> EvmChainService::sendTransaction(QString signedHex)
{
    // The hash is the signed bytes' own, known before the node is asked.
    const QString hash = QStringLiteral("0x")
        + QString::fromLatin1(Keccak256::hash(QByteArray::fromHex(signedHex.mid(2).toLatin1())).toHex());
    const QJsonArray params { signedHex };
    try {
        const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_sendRawTransaction"), params);
        co_return result.toString();
    } catch (const NoAnswerError& e) {
        // The node may have taken it: a transfer of unknown fate stays pending
        // under its hash until the node tells what became of it, rather than
        // failing and inviting a second transfer.
        Log::warn(QStringLiteral("EvmChainService.sendTransaction got no answer, kept pending as ") + hash
            + QStringLiteral(": ") + e.message());
    }
    co_return hash;
}

QString EvmChainService::signedHex(const QByteArray& signingInput)
{
    const std::optional<walletsigning::EvmSigned> output
        = WalletCoreLink::signing().evmSigned(WalletCoreLink::anySign(signingInput, kEthereumCoinType));
    if (!output)
        throw WalletCoreError(QStringLiteral("The signer gave an unreadable answer"));
    if (output->error != 0 || output->encoded.isEmpty())
        throw WalletCoreError(QStringLiteral("Signing failed: %1").arg(output->errorMessage));
    return QStringLiteral("0x") + QString::fromLatin1(output->encoded.toHex());
}

QCoro::Task<BigInt> EvmChainService::signingGasPrice()
{
    const ServiceLife::Watch alive = life_.watch();
    const BigInt price = co_await getGasPrice();
    if (price != 0)
        co_return price;
    alive.check();
    // Where blocks charge a base fee, a legacy transaction at a price of 0 is
    // never included and would hold its nonce for good: refuse before anything
    // is signed. A network without a base fee (a zero-fee network) takes it.
    const QJsonArray params { QStringLiteral("latest"), false };
    const QJsonValue block = co_await rpc_.call(QStringLiteral("eth_getBlockByNumber"), params);
    const QJsonValue baseFee = block.toObject().value(QStringLiteral("baseFeePerGas"));
    if (baseFee.isString() && parseQuantity(baseFee.toString()) > 0)
        throw WalletCoreError(QStringLiteral("The node gave a gas price of 0; nothing was signed"));
    co_return price;
}

QCoro::Task<QString> EvmChainService::sendWithNextNonce(QString from, QByteArray signingInput)
{
    const ServiceLife::Watch alive = life_.watch();
    const NonceGate::Hold hold = co_await NonceGate::enter(nonceGate_, from);
    alive.check();
    const BigInt nonce = co_await getTransactionCount(from);
    alive.check();
    co_return co_await sendTransaction(signedHex(withNonce(signingInput, nonce)));
}

QByteArray EvmChainService::withNonce(const QByteArray& signingInput, const BigInt& nonce)
{
    const std::optional<QByteArray> input = WalletCoreLink::signing().evmWithNonce(signingInput, signingBytes(nonce));
    if (!input)
        throw WalletCoreError(QStringLiteral("Unreadable signing input"));
    return *input;
}

namespace {

// Everything but the nonce, which is read only once the send may use it.
walletsigning::EvmSigningFields commonFields(
    const BigInt& chainId, const BigInt& gasPrice, const BigInt& gasLimit, const QByteArray& key, const QString& to)
{
    walletsigning::EvmSigningFields fields;
    fields.chainId = EvmChainService::signingBytes(chainId);
    fields.gasPrice = EvmChainService::signingBytes(gasPrice);
    fields.gasLimit = EvmChainService::signingBytes(gasLimit);
    fields.privateKey = key;
    fields.toAddress = to;
    return fields;
}

} // namespace

QCoro::Task<QString> EvmChainService::transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex)
{
    const ServiceLife::Watch alive = life_.watch();
    const QByteArray key = WalletCoreLink::privateKeyFromHex(privateKeyHex);
    const BigInt gasPrice = co_await signingGasPrice();
    alive.check();
    const BigInt gasLimit = co_await calculateGasLimit(from, to, amount, std::nullopt);
    alive.check();
    const BigInt chainId = co_await getChainId();
    alive.check();
    walletsigning::EvmSigningFields fields = commonFields(chainId, gasPrice, gasLimit, key, to);
    fields.amount = signingBytes(amount);
    co_return co_await sendWithNextNonce(from, WalletCoreLink::signing().evmSigningInput(fields));
}

QCoro::Task<QString> EvmChainService::transferToken(
    QString from, QString to, BigInt amount, QString contract, QString privateKeyHex)
{
    const ServiceLife::Watch alive = life_.watch();
    const QByteArray key = WalletCoreLink::privateKeyFromHex(privateKeyHex);
    const BigInt gasPrice = co_await signingGasPrice();
    alive.check();
    const BigInt chainId = co_await getChainId();
    alive.check();
    const QString data = transferData(to, amount);
    const BigInt gasLimit = co_await calculateGasLimit(from, contract, BigInt(0), data);
    alive.check();
    walletsigning::EvmSigningFields fields = commonFields(chainId, gasPrice, gasLimit, key, contract);
    fields.kind = walletsigning::EvmSigningFields::Kind::Erc20Transfer;
    fields.tokenRecipient = to;
    fields.amount = signingBytes(amount);
    co_return co_await sendWithNextNonce(from, WalletCoreLink::signing().evmSigningInput(fields));
}

namespace {

struct DappCall {
    QString from;
    QString to;
    QString data;
    bool hasValue = false;
    BigInt value = 0;
    QByteArray callData;
};

// The request's fields, checked before anything is asked of the node. Kept
// out of the coroutine: its refusals are thrown before the first wait.
DappCall readDappCall(const QVariantMap& request, const PrivateKey& privateKey)
{
    if (!privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    const QVariant fromValue = request.value(QStringLiteral("from"));
    const QVariant toValue = request.value(QStringLiteral("to"));
    const QVariant dataValue = request.value(QStringLiteral("data"));
    if (fromValue.typeId() != QMetaType::QString || toValue.typeId() != QMetaType::QString)
        throw WalletCoreError(QStringLiteral("Dapp transaction needs \"from\" and \"to\" texts"));
    if (dataValue.typeId() != QMetaType::QString)
        throw WalletCoreError(QStringLiteral("Dapp transaction needs a \"data\" text"));
    DappCall call;
    call.from = fromValue.toString();
    call.to = toValue.toString();
    call.data = dataValue.toString();
    // A page may only spend from the account whose key signs.
    QByteArray key = privateKey.data();
    const QString own = WalletCoreLink::addressOfKey(key, kEthereumCoinType);
    key.fill('\0');
    if (own.compare(call.from, Qt::CaseInsensitive) != 0)
        throw WalletCoreError(
            QStringLiteral("Dapp transaction from %1 does not match the signing account").arg(call.from));
    call.hasValue = request.contains(QStringLiteral("value"));
    call.value = call.hasValue ? parseQuantity(request.value(QStringLiteral("value")).toString()) : BigInt(0);
    call.callData = hexToBytes(call.data);
    return call;
}

} // namespace

QCoro::Task<QByteArray> EvmChainService::dappSigningInput(QVariantMap request, PrivateKey privateKey)
{
    const DappCall call = readDappCall(request, privateKey);
    const ServiceLife::Watch alive = life_.watch();
    const BigInt gasPrice = co_await signingGasPrice();
    alive.check();
    BigInt gasLimit = co_await calculateGasLimit(call.from, call.to, call.value, call.data);
    alive.check();
    const BigInt chainId = co_await getChainId();
    alive.check();
    if (request.contains(QStringLiteral("gas")))
        gasLimit = parseQuantity(request.value(QStringLiteral("gas")).toString());

    const QByteArray key = privateKey.data();
    walletsigning::EvmSigningFields fields = commonFields(chainId, gasPrice, gasLimit, key, call.to);
    if (call.hasValue)
        fields.amount = signingBytes(call.value);
    fields.data = call.callData;
    co_return WalletCoreLink::signing().evmSigningInput(fields);
}

QCoro::Task<QString> EvmChainService::sendDappTransction(QVariantMap request, PrivateKey privateKey)
{
    const ServiceLife::Watch alive = life_.watch();
    const QString from = request.value(QStringLiteral("from")).toString();
    const QByteArray input = co_await dappSigningInput(std::move(request), std::move(privateKey));
    alive.check();
    co_return co_await sendWithNextNonce(from, input);
}

QCoro::Task<QString> EvmChainService::signRawTransaction(QVariantMap description, PrivateKey privateKey)
{
    // A dapp's request is not a signing input: it is completed from the node
    // (nonce, gas, chain id) as for sending, and only signed.
    const ServiceLife::Watch alive = life_.watch();
    const QString from = description.value(QStringLiteral("from")).toString();
    const QByteArray input = co_await dappSigningInput(std::move(description), std::move(privateKey));
    alive.check();
    const BigInt nonce = co_await getTransactionCount(from);
    co_return signedHex(withNonce(input, nonce));
}

QCoro::Task<TranFromChain> EvmChainService::getTransactionInfo(QString txId)
{
    const QJsonArray params { txId };
    const QJsonValue result = co_await rpc_.call(QStringLiteral("eth_getTransactionReceipt"), params);
    TranFromChain info;
    if (!result.isObject())
        co_return info;
    const QJsonObject receipt = result.toObject();
    info.blockHash = receipt.value(QStringLiteral("blockHash")).toString();
    info.blockNumber = quantityText(receipt.value(QStringLiteral("blockNumber")));
    info.gasUsed = quantityText(receipt.value(QStringLiteral("gasUsed")));
    info.effectiveGasPrice = quantityText(receipt.value(QStringLiteral("effectiveGasPrice")));
    const QJsonValue status = receipt.value(QStringLiteral("status"));
    // A receipt without a status (before status codes existed) is in a block all the same.
    if (status.isString()) {
        info.status = parseQuantity(status.toString()) == 1 ? 2 : 1;
        // A receipt says no more than that the execution reverted.
        if (info.status == 1)
            info.failure = QStringLiteral("execution reverted");
    } else
        info.status = info.blockHash.isEmpty() ? 0 : 2;
    co_return info;
}
