#pragma once
// Solana wire pieces the chain service builds or reads itself: signatures of
// signed transactions, program-derived addresses, the small unsigned messages
// of fee estimates and simulations, and token metadata accounts. Pure
// functions; failures throw WalletCoreError.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct SolanaChainUtils {
    enum class Encoding { Base58, Base64 };

    // The first signature of a signed transaction text, in Base58. Our signer
    // writes Base58; Base64 only when the caller knows the text is that.
    static QString extractSolanaSignature(const QString& text, Encoding encoding = Encoding::Base58);

    // 32 key bytes of a Base58 address; throws naming `what` when it is not one.
    static QByteArray keyBytes(const QString& address, const char* what);
    // The first address off the curve from bump 255 down, as the runtime derives it.
    static QByteArray findProgramAddress(const QList<QByteArray>& seeds, const QByteArray& programId);

    struct Instruction {
        quint8 programIndex;
        QList<quint8> accounts;
        QByteArray data;
    };
    // A legacy message of keys in the order given (signers first): the header's
    // three counts, the keys, the blockhash and the instructions.
    static QByteArray legacyMessage(quint8 signatures, quint8 readonlySigned, quint8 readonlyUnsigned,
        const QList<QByteArray>& keys, const QByteArray& blockhash, const QList<Instruction>& instructions);
    // A transaction of a message with `signatures` empty signature slots.
    static QByteArray unsignedTransaction(const QByteArray& message, int signatures = 1);

    static QByteArray systemTransferData(quint64 lamports);
    static QByteArray tokenTransferData(quint64 amount);
    static QByteArray computeUnitLimitData(quint32 units);
    static QByteArray computeUnitPriceData(quint64 microLamports);

    struct Metadata {
        QString name;
        QString symbol;
    };
    // The name and symbol of a token metadata account's data; none when the
    // data is not one.
    static std::optional<Metadata> parseMetadata(const QByteArray& data);
    // The text without characters U+0000 to U+001F and U+007F.
    static QString withoutControls(const QString& text);

    static void appendCompactU16(QByteArray& out, quint32 value);
};
