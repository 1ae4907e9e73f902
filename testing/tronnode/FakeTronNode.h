#pragma once
// A Tron full node on loopback, for tests: the HTTP API paths the wallet uses
// over accounts, TRC-10 issues and TRC-20 tokens held in memory. Transactions
// are built as the node builds them (raw data as JSON and, unless switched
// off, as hex). A broadcast is decoded, its id recomputed from the raw bytes,
// its signer recovered and compared with the contract's owner, and its fee
// limit checked before it is applied. It can answer with an "Error" key on any
// path and build transactions that differ from the request, as a dishonest
// node would. Addresses are taken in Base58Check or hex; kept in Base58Check.
// The accepted transactions an account sent or was sent are listed as the
// node's extension API lists them.
#include "httpfake/HttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace faketron {

class FakeTronNode {
public:
    struct Broadcast {
        QString txid;
        QString owner; // the contract's owner
        QString signer; // recovered from the signature; empty when none
        qint64 feeLimit = 0;
        bool accepted = false;
        QString code; // the refusal code when not accepted
        QString contractType;
        QString to; // recipient or contract
        qint64 amount = 0; // sun or call value
        QByteArray data; // call data
        qint64 blockNumber = 0; // the block it went into, when accepted
        qint64 timeMs = 0; // when it was accepted
    };

    explicit FakeTronNode(fakehttp::HttpServer& server);

    void setBalance(const QString& address, qint64 sun);
    qint64 balance(const QString& address) const;

    void addAssetIssue(qint64 id, const QString& owner, const QString& name, const QString& abbr, int precision);
    void setAssetHolding(const QString& address, qint64 id, qint64 amount);

    // A TRC-20 token at a fresh address; answers the address.
    QString addToken(const QString& name, const QString& symbol, int decimals);
    void setTokenBalance(const QString& token, const QString& owner, qint64 amount);
    qint64 tokenBalance(const QString& token, const QString& owner) const;

    // Chain parameters as the node lists them; a negative value removes one.
    void setChainParameter(const QString& key, qint64 value);
    void setEnergyUsed(qint64 energy) { energyUsed_ = energy; }
    void setBlockNumber(qint64 number) { blockNumber_ = number; }
    qint64 blockNumber() const { return blockNumber_; }

    // Every answer on path (e.g. "/wallet/getaccount") holds "Error": text; empty clears.
    void setError(const QString& path, const QString& text);
    // Whether built transactions carry "raw_data_hex" beside "raw_data".
    void setRawDataHex(bool on) { rawDataHex_ = on; }
    // The next transactions built pay this address instead of the one asked
    // for (transfers), or move tokens to it (contract calls).
    void setSwapRecipient(const QString& address) { swapRecipient_ = address; }
    // How long after now built transactions expire (a minute by default).
    void setLifetimeMs(qint64 ms) { lifetimeMs_ = ms; }

    QList<Broadcast> broadcasts() const { return broadcasts_; }

    // The ledger (accounts, TRC-10 issues, TRC-20 tokens, the accepted
    // transactions with their infos and the block number) as JSON, and back.
    QJsonObject ledger() const;
    void setLedger(const QJsonObject& ledger);
    // From now on the ledger is written to file after every accepted
    // broadcast; false when it cannot be written now.
    bool keepIn(const QString& file);
    // What gettransactioninfobyid answers for a transaction id.
    void setTransactionInfo(const QString& txid, const QJsonObject& info) { infos_.insert(txid, info); }
    // The last request body seen on path.
    QJsonObject lastRequest(const QString& path) const { return lastRequests_.value(path); }

    // Base58Check of 0x41 + the last 20 bytes of the Keccak-256 of an uncompressed key.
    static QString addressOfPublicKey(const QByteArray& publicKey65);
    // Base58Check form of either form; empty when it is neither.
    static QString normalize(const QString& address);

private:
    struct Token {
        QString name;
        QString symbol;
        int decimals = 0;
        QHash<QString, qint64> balances;
    };
    struct AssetIssue {
        QString owner;
        QString name;
        QString abbr;
        int precision = 0;
    };

    fakehttp::Response answer(const QString& path, const QJsonObject& body);
    QJsonObject handle(const QString& path, const QJsonObject& body);
    QJsonObject account(const QJsonObject& body) const;
    QJsonObject constantCall(const QJsonObject& body, bool buildTransaction);
    QJsonObject createTransaction(const QJsonObject& body);
    QJsonObject broadcast(const QJsonObject& body);
    // The accepted transactions the account sent (or was sent), newest first.
    QJsonObject transactionsOf(const QJsonObject& body, bool sent) const;
    QJsonObject transactionOf(const QByteArray& rawBytes, const QJsonObject& rawJson, bool visible) const;
    QJsonObject rawHeader() const;

    fakehttp::HttpServer& server_;
    QHash<QString, qint64> balances_;
    QHash<QString, QHash<QString, qint64>> holdings_; // address -> asset id -> amount
    QHash<qint64, AssetIssue> issues_;
    QHash<QString, Token> tokens_;
    QList<QPair<QString, qint64>> parameters_;
    qint64 energyUsed_ = 14650;
    qint64 blockNumber_ = 1000;
    QHash<QString, QString> errors_;
    bool rawDataHex_ = true;
    QString swapRecipient_;
    qint64 lifetimeMs_ = 60000;
    QList<Broadcast> broadcasts_;
    QHash<QString, QJsonObject> infos_;
    QHash<QString, QJsonObject> lastRequests_;
    int tokenCounter_ = 0;
    QString keptIn_;
};

} // namespace faketron
