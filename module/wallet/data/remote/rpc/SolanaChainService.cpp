#include "SolanaChainService.h"

#include "SolanaChainUtils.h"
#include "WalletCoreLink.h"
#include "os/Clock.h"
#include "os/ClockWait.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "signing/WalletSigning.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/Base58Text.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace ws = walletsigning;

namespace {

constexpr int kSolanaCoinType = 501;
constexpr const char* kSystemProgram = "11111111111111111111111111111111";
constexpr const char* kComputeBudgetProgram = "ComputeBudget111111111111111111111111111111";
constexpr quint64 kSimulatedLamports = 1'000'000;

// A number of a transaction record: 0 when the node sent none, as for a
// record without it; one beyond 64 bits is refused rather than cast.
qint64 nodeInteger(const QJsonValue& value, const char* field)
{
    if (!value.isDouble())
        return 0;
    if (const std::optional<qint64> number = JsonRead::int64(value, JsonRead::WholePart))
        return *number;
    throw WalletCoreError(QStringLiteral("The node gave a %1 out of range").arg(QLatin1String(field)));
}

QJsonObject finalized()
{
    return { { QStringLiteral("commitment"), QStringLiteral("finalized") } };
}

QJsonObject finalizedBase64()
{
    return { { QStringLiteral("commitment"), QStringLiteral("finalized") },
        { QStringLiteral("encoding"), QStringLiteral("base64") } };
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

bool isRateLimit(const QString& error)
{
    const QString lower = error.toLower();
    return lower.contains(QLatin1String("429")) || lower.contains(QLatin1String("rate limit"))
        || lower.contains(QLatin1String("too many requests"));
}

// The raw amount (u64 at byte 64) of a token account listed with Base64 data.
BigInt tokenAccountAmount(const QJsonValue& entry)
{
    const QJsonArray data
        = entry.toObject().value(QStringLiteral("account")).toObject().value(QStringLiteral("data")).toArray();
    const QByteArray bytes = QByteArray::fromBase64(data.at(0).toString().toLatin1());
    if (bytes.size() < 72)
        throw WalletCoreError(QStringLiteral("Token account data too short"));
    quint64 amount = 0;
    for (int i = 7; i >= 0; --i)
        amount = (amount << 8) | quint8(bytes.at(64 + i));
    return BigInt(amount);
}

QString tokenAccountMint(const QJsonValue& entry)
{
    const QJsonArray data
        = entry.toObject().value(QStringLiteral("account")).toObject().value(QStringLiteral("data")).toArray();
    const QByteArray bytes = QByteArray::fromBase64(data.at(0).toString().toLatin1());
    return bytes.size() >= 32 ? encodeBase58(bytes.left(32)) : QString();
}

QByteArray decodeAccountData(const QString& text, const QString& address)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw WalletCoreError(QStringLiteral("Account data of %1 is not Base64").arg(address));
    return *decoded;
}

ws::SolanaSigned signSolana(const ws::SolanaSigningFields& fields)
{
    const ws::Table& signing = WalletCoreLink::signing();
    const std::optional<ws::SolanaSigned> output
        = signing.solanaSigned(WalletCoreLink::anySign(signing.solanaSigningInput(fields), kSolanaCoinType));
    if (!output)
        throw WalletCoreError(QStringLiteral("The signer gave an unreadable answer"));
    return *output;
}

QString outputError(const ws::SolanaSigned& output)
{
    return output.errorMessage.isEmpty() ? QStringLiteral("error %1").arg(output.error) : output.errorMessage;
}

// What every transfer's signing input starts with.
ws::SolanaSigningFields signingInput(
    const QString& from, const QString& blockhash, quint64 price, const QString& privateKeyHex)
{
    ws::SolanaSigningFields input;
    input.privateKey = WalletCoreLink::privateKeyFromHex(privateKeyHex);
    input.sender = from;
    input.recentBlockhash = blockhash;
    input.priorityFeePrice = price;
    return input;
}

quint64 computeUnitLimit(quint64 units)
{
    return std::min<quint64>(units * 11 / 10, quint64(SolanaChainService::kMaxComputeUnits));
}

// The bytes of a compiled instruction's "data": an array, or an object whose
// values in index order are the bytes (how a byte array reads as JSON).
QByteArray instructionBytes(const QJsonValue& value)
{
    QList<QJsonValue> items;
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            items.append(v);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QList<QPair<int, QJsonValue>> indexed;
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool ok = false;
            const int index = it.key().toInt(&ok);
            if (!ok)
                throw WalletCoreError(QStringLiteral("Instruction data key %1 is not an index").arg(it.key()));
            indexed.append({ index, it.value() });
        }
        std::sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& pair : indexed)
            items.append(pair.second);
    } else if (!value.isUndefined() && !value.isNull()) {
        throw WalletCoreError(QStringLiteral("Instruction data is neither a list nor an object"));
    }
    QByteArray out;
    for (const QJsonValue& v : items) {
        const int byte = v.toInt(-1);
        if (!v.isDouble() || byte < 0 || byte > 255)
            throw WalletCoreError(QStringLiteral("Instruction data holds a value that is not a byte"));
        out.append(char(byte));
    }
    return out;
}

quint32 indexOf(const QJsonValue& value, const char* what)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > 255 || number != double(qint64(number)))
        throw WalletCoreError(QStringLiteral("Invalid %1 in the message").arg(QLatin1String(what)));
    return quint32(number);
}

ws::SolanaMessageV0 messageV0(const QJsonObject& message)
{
    ws::SolanaMessageV0 v0;
    const QJsonObject header = message.value(QStringLiteral("header")).toObject();
    v0.numRequiredSignatures = indexOf(header.value(QStringLiteral("numRequiredSignatures")), "header");
    v0.numReadonlySignedAccounts = indexOf(header.value(QStringLiteral("numReadonlySignedAccounts")), "header");
    v0.numReadonlyUnsignedAccounts = indexOf(header.value(QStringLiteral("numReadonlyUnsignedAccounts")), "header");
    for (const QJsonValue& key : message.value(QStringLiteral("staticAccountKeys")).toArray())
        v0.accountKeys << key.toString();
    v0.recentBlockhash = message.value(QStringLiteral("recentBlockhash")).toString();
    for (const QJsonValue& value : message.value(QStringLiteral("compiledInstructions")).toArray()) {
        const QJsonObject ix = value.toObject();
        ws::SolanaInstruction out;
        out.programIdIndex = indexOf(ix.value(QStringLiteral("programIdIndex")), "program id index");
        for (const QJsonValue& index : ix.value(QStringLiteral("accountKeyIndexes")).toArray())
            out.accountIndexes << indexOf(index, "account index");
        out.data = instructionBytes(ix.value(QStringLiteral("data")));
        v0.instructions << out;
    }
    for (const QJsonValue& value : message.value(QStringLiteral("addressTableLookups")).toArray()) {
        const QJsonObject lookup = value.toObject();
        ws::SolanaTableLookup out;
        out.accountKey = lookup.value(QStringLiteral("accountKey")).toString();
        for (const QJsonValue& index : lookup.value(QStringLiteral("writableIndexes")).toArray())
            out.writableIndexes << indexOf(index, "writable index");
        for (const QJsonValue& index : lookup.value(QStringLiteral("readonlyIndexes")).toArray())
            out.readonlyIndexes << indexOf(index, "read-only index");
        v0.addressTableLookups << out;
    }
    return v0;
}

// Reads a compact-u16 at `at`, moving past it; throws past the end.
quint32 readCompactU16(const QByteArray& bytes, qsizetype& at)
{
    quint32 value = 0;
    for (int shift = 0; shift < 21; shift += 7) {
        if (at >= bytes.size())
            throw WalletCoreError(QStringLiteral("The transaction ends early"));
        const quint8 byte = quint8(bytes.at(at++));
        value |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    throw WalletCoreError(QStringLiteral("The transaction has a bad length"));
}

} // namespace

SolanaChainService::SolanaChainService(QString rpcUrl, QString chainName, std::shared_ptr<HttpClientBase> client)
    : rpc(std::make_shared<SolanaHttpService>(std::move(rpcUrl), std::move(client)))
    , chainName_(std::move(chainName))
{
}

QString SolanaChainService::cooldownKey(const QString& mint) const
{
    return chainName_.toLower() + QLatin1Char(':') + mint.toLower();
}

QJsonArray SolanaChainService::buildOwnerTokenAccountsRequest(const QString& owner)
{
    return { owner, QJsonObject { { QStringLiteral("programId"), QString::fromLatin1(_splTokenProgramId) } },
        finalizedBase64() };
}

QCoro::Task<qint64> SolanaChainService::getBlockNumber()
{
    // The finalized slot: transactions are placed by slot, so the
    // confirmations of a record are counted in slots too.
    const QJsonArray params { finalized() };
    const QJsonValue height = co_await rpc.call(QStringLiteral("getSlot"), params);
    const std::optional<qint64> number = JsonRead::int64(height, JsonRead::WholePart);
    if (!number)
        throw WalletCoreError(QStringLiteral("The node gave no block height"));
    co_return *number;
}

QCoro::Task<QString> SolanaChainService::_getRecentBlockhash()
{
    try {
        const QJsonArray params { finalized() };
        const QJsonValue result = co_await rpc.call(QStringLiteral("getLatestBlockhash"), params);
        const QString hash
            = result.toObject().value(QStringLiteral("value")).toObject().value(QStringLiteral("blockhash")).toString();
        if (hash.isEmpty())
            throw WalletCoreError(QStringLiteral("no blockhash in the answer"));
        co_return hash;
    } catch (const std::exception& e) {
        throw WalletCoreError(QStringLiteral("Failed to get recent blockhash: ") + errorText(e));
    }
}

QCoro::Task<BigInt> SolanaChainService::getBalance(QString address)
{
    const QJsonArray params { address, finalized() };
    const QJsonValue result = co_await rpc.call(QStringLiteral("getBalance"), params);
    // Lamports are an unsigned 64-bit count: read exactly, never through a double.
    const std::optional<BigInt> lamports = quantityOf(result.toObject().value(QStringLiteral("value")));
    if (!lamports || *lamports > std::numeric_limits<quint64>::max())
        throw WalletCoreError(QStringLiteral("The node gave no balance"));
    co_return *lamports;
}

QCoro::Task<BigInt> SolanaChainService::getGas(std::optional<BigInt>)
{
    co_return BigInt(kFlatFee);
}

QCoro::Task<QJsonArray> SolanaChainService::tokenAccountsOfMint(QString owner, QString mint)
{
    const QJsonArray params { owner, QJsonObject { { QStringLiteral("mint"), mint } }, finalizedBase64() };
    const QJsonValue result = co_await rpc.call(QStringLiteral("getTokenAccountsByOwner"), params);
    co_return result.toObject().value(QStringLiteral("value")).toArray();
}

QCoro::Task<BigInt> SolanaChainService::getTokenBalance(QString owner, QString mint)
{
    if (mint.trimmed().isEmpty())
        co_return BigInt(0);
    const QString key = cooldownKey(mint);
    const auto until = cooldownUntil.constFind(key);
    if (until != cooldownUntil.constEnd() && *until > Clock::current().nowMs())
        co_return BigInt(0);
    const ServiceLife::Watch alive = life_.watch();
    for (int attempt = 1; attempt <= kTokenBalanceAttempts; ++attempt) {
        alive.check();
        QString error;
        try {
            const QJsonArray accounts = co_await tokenAccountsOfMint(owner, mint);
            alive.check();
            cooldownUntil.remove(key);
            co_return accounts.isEmpty() ? BigInt(0) : tokenAccountAmount(accounts.first());
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        alive.check();
        if (!isRateLimit(error)) {
            Log::error(QStringLiteral("Error getting token balance for ") + chainName_ + QLatin1Char(' ') + owner
                + QStringLiteral(" on contract ") + mint + QStringLiteral(": ") + error);
            co_return BigInt(0);
        }
        cooldownUntil.insert(key, Clock::current().nowMs() + kCooldownMs);
        if (!rateLimitedKeys.contains(key)) {
            rateLimitedKeys.insert(key);
            Log::warn(QStringLiteral("Rate limited on ") + chainName_ + QStringLiteral(" token balance, cooling down: ")
                + mint);
        }
        if (attempt < kTokenBalanceAttempts)
            co_await ClockWait { attempt * kRetryStepMs };
    }
    co_return BigInt(0);
}

QCoro::Task<QList<AssetBean>> SolanaChainService::getTrackedTokenBalances(
    QString owner, qint64 cId, qint64 aaId, QStringList mints)
{
    const QSet<QString> wanted = trackedKeys(mints);
    if (wanted.isEmpty())
        co_return QList<AssetBean> {};
    const ServiceLife::Watch alive = life_.watch();
    const QJsonValue result
        = co_await rpc.call(QStringLiteral("getTokenAccountsByOwner"), buildOwnerTokenAccountsRequest(owner));
    alive.check();
    QList<Holding> holdings;
    for (const QJsonValue& entry : result.toObject().value(QStringLiteral("value")).toArray()) {
        const QString mint = tokenAccountMint(entry);
        if (wanted.contains(mint.toLower()))
            holdings.append({ mint, tokenAccountAmount(entry) });
    }
    co_return co_await nodeAssets(cId, aaId, holdings);
}

QCoro::Task<std::optional<QString>> SolanaChainService::accountDataText(QString address)
{
    const QJsonArray params { address, finalizedBase64() };
    const QJsonValue result = co_await rpc.call(QStringLiteral("getAccountInfo"), params);
    const QJsonValue value = result.toObject().value(QStringLiteral("value"));
    if (!value.isObject())
        co_return std::nullopt;
    const QJsonValue data = value.toObject().value(QStringLiteral("data"));
    co_return data.isArray() ? data.toArray().at(0).toString() : data.toString();
}

QCoro::Task<std::optional<QByteArray>> SolanaChainService::accountData(QString address)
{
    const std::optional<QString> text = co_await accountDataText(address);
    if (!text)
        co_return std::nullopt;
    co_return decodeAccountData(*text, address);
}

QCoro::Task<ContractInfo> SolanaChainService::getTokenInfo(QString mint, std::optional<QString>, std::optional<QString>)
{
    const QByteArray mintKey = SolanaChainUtils::keyBytes(mint, "mint address");
    const QByteArray metadataProgram
        = SolanaChainUtils::keyBytes(QString::fromLatin1(kMetadataProgramId), "program id");
    const QByteArray metadataAddress = SolanaChainUtils::findProgramAddress(
        { QByteArrayLiteral("metadata"), metadataProgram, mintKey }, metadataProgram);
    std::optional<SolanaChainUtils::Metadata> metadata;
    if (const std::optional<QByteArray> data = co_await accountData(encodeBase58(metadataAddress))) {
        metadata = SolanaChainUtils::parseMetadata(*data);
        if (!metadata)
            Log::warn(QStringLiteral("Token metadata of ") + mint + QStringLiteral(" on ") + chainName_
                + QStringLiteral(" is unreadable"));
    }
    QString decimals = QStringLiteral("9");
    if (const std::optional<QString> text = co_await accountDataText(mint)) {
        QByteArray data;
        try {
            data = decodeAccountData(*text, mint);
        } catch (const std::exception&) {
            throw WalletCoreError(QStringLiteral("Failed to get token info: decimals9"));
        }
        if (data.size() > 44)
            decimals = QString::number(quint8(data.at(44)));
    }
    ContractInfo info;
    info.address = mint;
    info.precision = decimals;
    if (metadata) {
        info.name = SolanaChainUtils::withoutControls(metadata->name);
        info.symbol = SolanaChainUtils::withoutControls(metadata->symbol);
    }
    co_return info;
}

QCoro::Task<std::optional<QString>> SolanaChainService::getAssociatedTokenAddress(QString owner, QString mint)
{
    try {
        const QJsonArray accounts = co_await tokenAccountsOfMint(owner, mint);
        Log::debug(QStringLiteral("getAssociatedTokenAddress ")
            + QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact)));
        if (accounts.isEmpty())
            co_return std::nullopt;
        const QString address = accounts.first().toObject().value(QStringLiteral("pubkey")).toString();
        if (address.isEmpty())
            co_return std::nullopt;
        co_return address;
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("getAssociatedTokenAddress owner ") + owner + QStringLiteral(" on") + mint
            + QStringLiteral("  ex :") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<quint64> SolanaChainService::lastPriorityFee(QStringList accounts)
{
    const QJsonArray params { QJsonArray::fromStringList(accounts) };
    const QJsonValue result = co_await rpc.call(QStringLiteral("getRecentPrioritizationFees"), params);
    const std::optional<quint64> price = priorityPrice(result);
    if (!price)
        throw WalletCoreError(QStringLiteral("The node gave no recent prioritization fees"));
    co_return *price;
}

std::optional<quint64> SolanaChainService::priorityPrice(const QJsonValue& recentFees)
{
    const QJsonArray fees = recentFees.toArray();
    if (fees.isEmpty())
        return std::nullopt;
    const BigInt fee = nodeQuantity(fees.last().toObject().value(QStringLiteral("prioritizationFee")));
    return quint64(std::min(fee, BigInt(kMaxPriorityPrice)));
}

QCoro::Task<quint64> SolanaChainService::simulatedUnits(QString encoded, QJsonObject config)
{
    config.insert(QStringLiteral("commitment"), QStringLiteral("finalized"));
    config.insert(QStringLiteral("encoding"), QStringLiteral("base58"));
    const QJsonArray params { encoded, config };
    const QJsonValue result = co_await rpc.call(QStringLiteral("simulateTransaction"), params);
    const QJsonValue units
        = result.toObject().value(QStringLiteral("value")).toObject().value(QStringLiteral("unitsConsumed"));
    const std::optional<qint64> count = JsonRead::int64(units, JsonRead::WholePart);
    if (!count || *count < 0)
        throw WalletCoreError(QStringLiteral("The simulation gave no units consumed"));
    co_return quint64(*count);
}

QCoro::Task<Pair<BigInt, BigInt>> SolanaChainService::getTransferGasLimit(
    QString address, BigInt amount, std::optional<QString> mint)
{
    const ServiceLife::Watch alive = life_.watch();
    try {
        const QByteArray blockhash = SolanaChainUtils::keyBytes(co_await _getRecentBlockhash(), "blockhash");
        alive.check();
        const QByteArray payer = SolanaChainUtils::keyBytes(address, "address");
        QByteArray message;
        QStringList feeAccounts;
        if (!mint) {
            const QByteArray system = SolanaChainUtils::keyBytes(QString::fromLatin1(kSystemProgram), "program id");
            message = SolanaChainUtils::legacyMessage(1, 0, 1, { payer, system }, blockhash,
                { { 1, { 0, 0 }, SolanaChainUtils::systemTransferData(bigIntToUint64(amount)) } });
            feeAccounts = { address };
        } else {
            const QString tokenAccount = (co_await getAssociatedTokenAddress(address, *mint)).value_or(address);
            alive.check();
            const QByteArray account = SolanaChainUtils::keyBytes(tokenAccount, "token account");
            const QByteArray program
                = SolanaChainUtils::keyBytes(QString::fromLatin1(_splTokenProgramId), "program id");
            QList<QByteArray> keys { payer };
            quint8 accountIndex = 0;
            if (account != payer) {
                keys.append(account);
                accountIndex = 1;
            }
            keys.append(program);
            message = SolanaChainUtils::legacyMessage(1, 0, 1, keys, blockhash,
                { { quint8(keys.size() - 1), { accountIndex, accountIndex, 0 },
                    SolanaChainUtils::tokenTransferData(bigIntToUint64(amount)) } });
            feeAccounts = { tokenAccount };
        }
        BigInt base = kFlatFee;
        try {
            const QJsonArray params { QString::fromLatin1(message.toBase64()), finalized() };
            const QJsonValue result = co_await rpc.call(QStringLiteral("getFeeForMessage"), params);
            // Null when the node no longer knows the blockhash: the flat fee stays.
            const QJsonValue fee = result.toObject().value(QStringLiteral("value"));
            if (!fee.isNull() && !fee.isUndefined() && nodeQuantity(fee) > 0)
                base = nodeQuantity(fee);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("获取基础费用失败,使用默认值: ") + errorText(e));
        }
        alive.check();
        BigInt priority = 0;
        try {
            const QJsonArray params { QJsonArray::fromStringList(feeAccounts) };
            const QJsonValue result = co_await rpc.call(QStringLiteral("getRecentPrioritizationFees"), params);
            // The price a transfer signs (priorityPrice), and half again for the estimate.
            if (const std::optional<quint64> price = priorityPrice(result))
                priority = BigInt(*price) * 3 / 2;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("获取优先费用失败: ") + errorText(e));
        }
        if (priority == 0)
            priority = 1000;
        Log::debug(QStringLiteral("基础费用: ") + QString::fromStdString(base.str()) + QStringLiteral(", 优先费用: ")
            + QString::fromStdString(priority.str()));
        co_return Pair<BigInt, BigInt> { base + priority, BigInt(1) };
    } catch (const std::exception& e) {
        alive.check(); // no fee for a service that is gone
        Log::error(QStringLiteral("getTransferGasLimit 出错: ") + errorText(e));
    }
    co_return Pair<BigInt, BigInt> { BigInt(60000), BigInt(1) };
}

QCoro::Task<QString> SolanaChainService::sendTransaction(QString encoded)
{
    try {
        const QJsonObject config { { QStringLiteral("skipPreflight"), false },
            { QStringLiteral("commitment"), QStringLiteral("finalized") },
            { QStringLiteral("encoding"), QStringLiteral("base58") } };
        const QJsonArray params { encoded, config };
        const QJsonValue result = co_await rpc.call(QStringLiteral("sendTransaction"), params);
        if (!result.isString())
            throw WalletCoreError(QStringLiteral("the node gave no signature"));
        co_return result.toString();
    } catch (const std::exception& e) {
        throw WalletCoreError(QStringLiteral("Failed to send transaction: ") + errorText(e));
    }
}

QCoro::Task<QString> SolanaChainService::signTransfer(QString from, QString to, BigInt amount, QString privateKeyHex)
{
    const ServiceLife::Watch alive = life_.watch();
    const quint64 lamports = bigIntToUint64(amount);
    const QString blockhash = co_await _getRecentBlockhash();
    alive.check();
    const QStringList feeAccounts { from };
    const quint64 price = co_await lastPriorityFee(feeAccounts);
    alive.check();
    // Simulated as it will be sent, compute-budget instructions included, so
    // that the units consumed cover them too.
    const QByteArray payer = SolanaChainUtils::keyBytes(from, "sender");
    const QByteArray recipient = SolanaChainUtils::keyBytes(to, "recipient");
    QList<QByteArray> keys { payer };
    quint8 recipientIndex = 0;
    if (recipient != payer) {
        keys.append(recipient);
        recipientIndex = 1;
    }
    keys << SolanaChainUtils::keyBytes(QString::fromLatin1(kComputeBudgetProgram), "program id")
         << SolanaChainUtils::keyBytes(QString::fromLatin1(kSystemProgram), "program id");
    const quint8 budget = quint8(keys.size() - 2);
    const QByteArray message = SolanaChainUtils::legacyMessage(1, 0, 2, keys,
        SolanaChainUtils::keyBytes(blockhash, "blockhash"),
        { { budget, {}, SolanaChainUtils::computeUnitLimitData(quint32(kMaxComputeUnits)) },
            { budget, {}, SolanaChainUtils::computeUnitPriceData(price) },
            { quint8(budget + 1), { 0, recipientIndex }, SolanaChainUtils::systemTransferData(kSimulatedLamports) } });
    const QJsonObject config { { QStringLiteral("replaceRecentBlockhash"), true } };
    const quint64 units = co_await simulatedUnits(encodeBase58(SolanaChainUtils::unsignedTransaction(message)), config);
    alive.check();
    const quint64 limit = computeUnitLimit(units);

    ws::SolanaSigningFields input = signingInput(from, blockhash, price, privateKeyHex);
    input.priorityFeeLimit = quint32(limit);
    input.kind = ws::SolanaSigningFields::Kind::Transfer;
    input.recipient = to;
    input.value = lamports;
    const ws::SolanaSigned output = signSolana(input);
    input.privateKey.clear();
    if (output.error != 0 || output.encoded.isEmpty())
        throw WalletCoreError(QStringLiteral("Transaction signing failed: ") + outputError(output));
    const QString encoded = output.encoded;
    Log::debug(QStringLiteral("Encoded transaction: ") + encoded);
    co_return co_await sendTransaction(encoded);
}

QCoro::Task<QString> SolanaChainService::transferSymbol(QString from, QString to, BigInt amount, QString privateKeyHex)
{
    try {
        co_return co_await signTransfer(from, to, amount, privateKeyHex);
    } catch (const std::exception& e) {
        throw WalletCoreError(QStringLiteral("Failed to transfer SOL: ") + errorText(e));
    }
}

QCoro::Task<int> SolanaChainService::mintDecimals(QString mint)
{
    const std::optional<QByteArray> data = co_await accountData(mint);
    if (!data)
        throw WalletCoreError(QStringLiteral("Token mint %1 not found").arg(mint));
    if (data->size() <= 44)
        throw WalletCoreError(QStringLiteral("Token mint %1 has no decimals").arg(mint));
    co_return int(quint8(data->at(44)));
}

QCoro::Task<QString> SolanaChainService::signTokenTransfer(
    QString from, QString to, BigInt amount, QString mint, QString privateKeyHex)
{
    Log::debug(QStringLiteral("fromAddress ") + from + QStringLiteral(" toAddress ") + to + QStringLiteral(" amount ")
        + QString::fromStdString(amount.str()) + QStringLiteral(" contractAddress ") + mint);
    const ServiceLife::Watch alive = life_.watch();
    const quint64 raw = bigIntToUint64(amount);
    const QString blockhash = co_await _getRecentBlockhash();
    alive.check();
    const std::optional<QString> senderAccount = co_await getAssociatedTokenAddress(from, mint);
    alive.check();
    const std::optional<QString> recipientAccount = co_await getAssociatedTokenAddress(to, mint);
    alive.check();
    const QStringList feeAccounts { senderAccount.value_or(from) };
    const quint64 price = co_await lastPriorityFee(feeAccounts);
    alive.check();
    const int decimals = co_await mintDecimals(mint);
    alive.check();

    ws::SolanaSigningFields input = signingInput(from, blockhash, price, privateKeyHex);
    // Measured with a limit instruction in place, as the final transaction
    // will have one: its own cost is then among the units consumed.
    input.priorityFeeLimit = quint32(kMaxComputeUnits);
    input.kind = recipientAccount ? ws::SolanaSigningFields::Kind::TokenTransfer
                                  : ws::SolanaSigningFields::Kind::CreateAndTransferToken;
    if (recipientAccount)
        input.recipientTokenAccount = *recipientAccount;
    else
        input.recipient = to;
    input.tokenMint = mint;
    input.senderTokenAccount = senderAccount.value_or(QString());
    input.value = raw;
    input.decimals = quint32(decimals);
    const ws::SolanaSigned first = signSolana(input);
    if (first.error != 0 || first.encoded.isEmpty()) {
        input.privateKey.clear();
        throw WalletCoreError(QStringLiteral("Transaction signing failed: ") + outputError(first));
    }
    const QJsonObject config { { QStringLiteral("sigVerify"), true } };
    const quint64 units = co_await simulatedUnits(first.encoded, config);
    alive.check();
    const quint64 limit = computeUnitLimit(units);
    Log::debug(QStringLiteral("priorityFeeLimit ") + QString::number(limit));
    input.priorityFeeLimit = quint32(limit);
    const ws::SolanaSigned second = signSolana(input);
    input.privateKey.clear();
    if (second.error != 0 || second.encoded.isEmpty())
        throw WalletCoreError(outputError(second));
    co_return co_await sendTransaction(second.encoded);
}

QCoro::Task<QString> SolanaChainService::transferToken(
    QString from, QString to, BigInt amount, QString mint, QString privateKeyHex)
{
    try {
        co_return co_await signTokenTransfer(from, to, amount, mint, privateKeyHex);
    } catch (const std::exception& e) {
        throw WalletCoreError(QStringLiteral("Failed to transfer token: ") + errorText(e));
    }
}

QCoro::Task<QString> SolanaChainService::signRawTransaction(QVariantMap request, PrivateKey privateKey)
{
    if (!privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    QJsonParseError parseError {};
    const QJsonDocument doc
        = QJsonDocument::fromJson(request.value(QStringLiteral("data")).toString().toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw WalletCoreError(QStringLiteral("The dapp's transaction data is not a JSON object"));
    const QJsonObject message = doc.object().value(QStringLiteral("message")).toObject();
    if (message.isEmpty())
        throw WalletCoreError(QStringLiteral("The dapp's transaction data has no message"));
    // Only a message that asks for this account's signature is signed.
    const QString self = WalletCoreLink::addressOfKey(privateKey.data(), kSolanaCoinType);
    const int required
        = message.value(QStringLiteral("header")).toObject().value(QStringLiteral("numRequiredSignatures")).toInt();
    const QJsonArray keys = message.value(QStringLiteral("staticAccountKeys")).toArray();
    bool asked = false;
    for (qsizetype i = 0; i < keys.size() && i < required; ++i)
        asked = asked || keys.at(i).toString() == self;
    if (!asked)
        throw WalletCoreError(QStringLiteral("The transaction does not ask for this account's signature"));
    ws::SolanaSigningFields input;
    input.kind = ws::SolanaSigningFields::Kind::RawMessage;
    input.message = messageV0(message);
    Log::debug(QStringLiteral("---") + chainName_ + QStringLiteral("-----")
        + QString::fromUtf8(QJsonDocument(message.value(QStringLiteral("addressTableLookups")).toArray())
                .toJson(QJsonDocument::Compact)));
    input.privateKey = privateKey.data();
    const ws::SolanaSigned output = signSolana(input);
    input.privateKey.clear();
    if (output.error != 0 || output.encoded.isEmpty())
        throw WalletCoreError(QStringLiteral("Transaction signing failed: ") + outputError(output));
    const QString signature = SolanaChainUtils::extractSolanaSignature(output.encoded);
    Log::debug(QStringLiteral("sing2 ") + signature);
    co_return signature;
}

QCoro::Task<QString> SolanaChainService::sendDappTransction(QVariantMap request, PrivateKey privateKey)
{
    if (!privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    const auto decoded = QByteArray::fromBase64Encoding(
        request.value(QStringLiteral("transaction")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).isEmpty())
        throw WalletCoreError(QStringLiteral("The dapp's transaction is not Base64"));
    QByteArray transaction = *decoded;
    // signatures, then the message: [version prefix] header, account keys, ...
    qsizetype at = 0;
    const quint32 signatureSlots = readCompactU16(transaction, at);
    const qsizetype signaturesAt = at;
    const qsizetype messageAt = at + qsizetype(signatureSlots) * 64;
    if (messageAt + 4 > transaction.size())
        throw WalletCoreError(QStringLiteral("The transaction ends early"));
    qsizetype cursor = messageAt + ((quint8(transaction.at(messageAt)) & 0x80) ? 1 : 0);
    const quint8 required = quint8(transaction.at(cursor));
    cursor += 3;
    const quint32 keyCount = readCompactU16(transaction, cursor);
    if (required != signatureSlots || required > keyCount || cursor + qsizetype(keyCount) * 32 > transaction.size())
        throw WalletCoreError(QStringLiteral("The transaction's signatures do not match its message"));
    const QByteArray key = privateKey.data();
    const QByteArray self = SolanaChainUtils::keyBytes(WalletCoreLink::addressOfKey(key, kSolanaCoinType), "address");
    qsizetype slot = -1;
    for (quint32 i = 0; i < required; ++i)
        if (transaction.mid(cursor + qsizetype(i) * 32, 32) == self)
            slot = i;
    // Only a transaction that asks for this account's signature is signed.
    if (slot < 0)
        throw WalletCoreError(QStringLiteral("The transaction does not ask for this account's signature"));
    const QByteArray signature = WalletCoreLink::signRaw(key, transaction.mid(messageAt), kSolanaCoinType);
    transaction.replace(signaturesAt + slot * 64, 64, signature);
    co_return co_await sendTransaction(encodeBase58(transaction));
}

QCoro::Task<TranFromChain> SolanaChainService::getTransactionInfo(QString signature)
{
    const ServiceLife::Watch alive = life_.watch();
    const QJsonArray params { signature };
    const QJsonValue result = co_await rpc.call(QStringLiteral("getTransaction"), params);
    alive.check();
    if (!result.isObject())
        throw WalletCoreError(QStringLiteral("Transaction %1 not found").arg(signature));
    const QJsonObject tx = result.toObject();
    const QString slot = QString::number(nodeInteger(tx.value(QStringLiteral("slot")), "slot"));
    const QJsonValue meta = tx.value(QStringLiteral("meta"));
    TranFromChain info;
    info.blockHash = slot;
    info.blockNumber = slot;
    info.gasUsed = QString::number(nodeInteger(meta.toObject().value(QStringLiteral("fee")), "fee"));
    info.effectiveGasPrice = QStringLiteral("1");
    const QJsonValue err = meta.toObject().value(QStringLiteral("err"));
    info.status = (!meta.isObject() || err.isNull() || err.isUndefined()) ? 2 : 1;
    if (info.status == 1)
        info.failure = err.isString()
            ? err.toString()
            : QString::fromUtf8(QJsonDocument(QJsonArray { err }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    if (info.status == 2) {
        // Final once the cluster has finalized its slot; until then (or when
        // the node does not say) it counts as in a block.
        try {
            const QJsonArray ask { QJsonArray { signature },
                QJsonObject { { QStringLiteral("searchTransactionHistory"), true } } };
            const QJsonValue statuses = co_await rpc.call(QStringLiteral("getSignatureStatuses"), ask);
            const QJsonObject entry = statuses.toObject().value(QStringLiteral("value")).toArray().at(0).toObject();
            if (entry.value(QStringLiteral("confirmationStatus")).toString() == QLatin1String("finalized"))
                info.status = 0;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Solana signature status failed: ") + QString::fromUtf8(e.what()));
        }
    }
    co_return info;
}
