#pragma once
// A real Solana runtime for tests: starts the node server script (litesvm
// behind JSON-RPC) on a free loopback port and stops it when destroyed. The
// ledger starts empty; the test_* calls below fund accounts, make SPL mints
// with metadata and token accounts, and inject node faults.
#include <QJsonArray>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace solananode {

class SolanaNode {
public:
    SolanaNode() = default;
    ~SolanaNode();
    SolanaNode(const SolanaNode&) = delete;
    SolanaNode& operator=(const SolanaNode&) = delete;

    // False (with error()) when node or the runtime package is missing or the
    // server does not come up. arguments go to the server script ("--state FILE").
    bool start(const QStringList& arguments = {});
    void stop();
    QString error() const { return error_; }
    qint64 processId() const { return process_.processId(); }
    // "http://127.0.0.1:<port>"
    QString url() const { return url_; }

    // One JSON-RPC call, answered before it returns; a node error throws
    // std::runtime_error with the node's message.
    QJsonValue rpc(const QString& method, const QJsonArray& params = {});

    void airdrop(const QString& address, qint64 lamports);
    // A mint with metadata (name and symbol) unless name is null.
    void createMint(const QString& mint, int decimals, const QString& authority, const QString& name = {},
        const QString& symbol = {});
    // Raw mint account data.
    void setMintData(const QString& mint, const QByteArray& data);
    // The owner's associated token account of mint, holding amount; its address.
    QString mintTo(const QString& mint, const QString& owner, qint64 amount);
    QString associatedTokenAddress(const QString& mint, const QString& owner);
    qint64 tokenAmount(const QString& tokenAccount);
    void setPriorityFees(const QList<qint64>& fees);
    // The next `count` calls of method answer HTTP status with body message
    // (a JSON-RPC error with that message when status is 200).
    void fail(const QString& method, int status, const QString& message, int count);
    // How many calls of method the node has answered or refused.
    int requests(const QString& method);

    static QString scriptPath();
    static QString modulesPath();

private:
    QProcess process_;
    QString url_;
    QString error_;
    int nextId_ = 1;
};

} // namespace solananode
