#pragma once
// The wallet core's signing messages, written and read for the chain services
// by the signing library (libAppWalletSigning.so), which holds the generated
// message classes and links the wallet core: the module opens it at the first
// signature instead of loading protobuf and the wallet core with the program.
// The library keeps no state; its functions take and give plain values, never
// throw, and answer std::nullopt for bytes they cannot read. Any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace walletsigning {

// Big-endian integers throughout ("" is 0), as the signer takes them.
struct EvmSigningFields {
    QByteArray chainId;
    QByteArray nonce;
    QByteArray gasPrice;
    QByteArray gasLimit;
    QByteArray privateKey;
    QString toAddress; // the recipient, or the token contract of an ERC-20 transfer
    enum class Kind { Transfer, Erc20Transfer };
    Kind kind = Kind::Transfer;
    QByteArray amount;
    QByteArray data; // a transfer's call data
    QString tokenRecipient; // an ERC-20 transfer's recipient
};

// What a signer's answer holds; `error` is its code (0 when it signed).
struct EvmSigned {
    QByteArray encoded;
    int error = 0;
    QString errorMessage;
};

struct SolanaInstruction {
    quint32 programIdIndex = 0;
    QList<quint32> accountIndexes;
    QByteArray data;
};

struct SolanaTableLookup {
    QString accountKey;
    QList<quint32> writableIndexes;
    QList<quint32> readonlyIndexes;
};

// A version 0 message a page asks to have signed.
struct SolanaMessageV0 {
    quint32 numRequiredSignatures = 0;
    quint32 numReadonlySignedAccounts = 0;
    quint32 numReadonlyUnsignedAccounts = 0;
    QList<QString> accountKeys;
    QString recentBlockhash;
    QList<SolanaInstruction> instructions;
    QList<SolanaTableLookup> addressTableLookups;
};

struct SolanaSigningFields {
    QByteArray privateKey;
    QString sender; // empty: none
    QString recentBlockhash; // empty: none
    std::optional<quint64> priorityFeePrice;
    std::optional<quint32> priorityFeeLimit;
    enum class Kind { None, Transfer, TokenTransfer, CreateAndTransferToken, RawMessage };
    Kind kind = Kind::None;
    QString recipient; // transfer: the recipient; create and transfer: the recipient's main address
    quint64 value = 0; // transfer: lamports; token transfers: the raw amount
    QString tokenMint;
    QString senderTokenAccount; // empty: the sender's associated account
    QString recipientTokenAccount; // token transfer only
    quint32 decimals = 0;
    SolanaMessageV0 message; // raw message only
};

struct SolanaSigned {
    QString encoded; // Base58 of the signed transaction
    int error = 0;
    QString errorMessage;
};

struct SuiObjectRef {
    QString objectId;
    quint64 version = 0;
    QString digest;
};

struct SuiSigningFields {
    QByteArray privateKey;
    QString signer;
    quint64 gasBudget = 0;
    quint64 referenceGasPrice = 0;
    bool paySui = true; // false: pay with another coin, the gas from `gas`
    QList<SuiObjectRef> inputCoins;
    QList<QString> recipients;
    QList<quint64> amounts;
    SuiObjectRef gas;
};

struct SuiSigned {
    QString unsignedTx;
    QString signature;
    int error = 0;
    QString errorMessage;
};

// The contract kinds of a Tron transaction the wallet builds and reads.
inline constexpr int kTronTransferContract = 1;
inline constexpr int kTronTriggerSmartContract = 31;

struct TronTransfer {
    QByteArray owner;
    QByteArray to;
    qint64 amount = 0;
};

struct TronTrigger {
    QByteArray owner;
    QByteArray contract;
    qint64 callValue = 0;
    QByteArray data;
    qint64 callTokenValue = 0;
    qint64 tokenId = 0;
};

// A contract to write: its parameter is `transfer` or `trigger` by `type`.
struct TronContractFields {
    int type = kTronTransferContract;
    QString typeUrl;
    int permissionId = 0;
    TronTransfer transfer;
    TronTrigger trigger;
};

struct TronRawFields {
    QByteArray refBlockBytes;
    qint64 refBlockNum = 0;
    QByteArray refBlockHash;
    qint64 expiration = 0;
    QByteArray data;
    qint64 timestamp = 0;
    qint64 feeLimit = 0;
    QList<TronContractFields> contracts;
};

// A contract as read: its parameter read with each layout the wallet knows
// (every Tron contract keeps its owner in field 1, so `transfer` gives the
// owner whatever the type); a layout the bytes do not fit is std::nullopt.
struct TronContractView {
    int type = 0;
    std::optional<TronTransfer> transfer;
    std::optional<TronTrigger> trigger;
};

struct TronRawView {
    QByteArray serialized; // the raw data as the wallet writes it again
    qint64 expiration = 0;
    QList<TronContractView> contracts;
};

// Bump when a function or a struct above changes.
inline constexpr int kTableVersion = 1;

struct Table {
    int version;
    QByteArray (*evmSigningInput)(const EvmSigningFields& fields);
    std::optional<QByteArray> (*evmWithNonce)(const QByteArray& input, const QByteArray& nonce);
    std::optional<EvmSigned> (*evmSigned)(const QByteArray& output);
    QByteArray (*solanaSigningInput)(const SolanaSigningFields& fields);
    std::optional<SolanaSigned> (*solanaSigned)(const QByteArray& output);
    QByteArray (*suiSigningInput)(const SuiSigningFields& fields);
    std::optional<SuiSigned> (*suiSigned)(const QByteArray& output);
    QByteArray (*tronRaw)(const TronRawFields& fields);
    std::optional<TronRawView> (*tronReadRaw)(const QByteArray& raw);
    std::optional<QByteArray> (*tronWithFeeLimit)(const QByteArray& raw, qint64 feeLimit);
    // The whole transaction: the raw data and one signature.
    std::optional<QByteArray> (*tronTransaction)(const QByteArray& raw, const QByteArray& signature);
};

// The library's one export, an extern "C" function of this type.
inline constexpr char kLibraryFile[] = "libAppWalletSigning.so";
inline constexpr char kTableSymbol[] = "tolvana_wallet_signing";
using TableFunction = const Table* (*)();

} // namespace walletsigning
