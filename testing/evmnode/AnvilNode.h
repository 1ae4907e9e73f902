#pragma once
// A real local EVM node for tests: starts the pinned anvil binary from the
// build tree's tools folder on a free loopback port with a fixed mnemonic,
// deploys the test token and installs the batch reader at the well-known
// batch-call address, and stops the node when destroyed.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace evmnode {

class AnvilNode {
public:
    // Accounts 0.. derive from this mnemonic at m/44'/60'/0'/0/N.
    static const char* const kMnemonic;
    static constexpr qint64 kChainId = 31337;
    static const char* const kBatchReaderAddress;

    AnvilNode();
    ~AnvilNode();
    AnvilNode(const AnvilNode&) = delete;
    AnvilNode& operator=(const AnvilNode&) = delete;

    // Starts the node; false (with error()) when the binary is missing or does not come up.
    // extraArgs go to the binary as given (e.g. "--no-mining").
    bool start(const QStringList& extraArgs = {});
    void stop();
    bool isRunning() const;
    qint64 processId() const { return process_.processId(); }
    QString error() const { return error_; }
    // "http://127.0.0.1:<port>"
    QString url() const { return url_; }
    // The node's first funded accounts (checksummed, as the node reports them).
    QStringList accounts() const { return accounts_; }

    // One JSON-RPC call, answered before it returns. A node error throws
    // std::runtime_error with the node's message.
    QJsonValue rpc(const QString& method, const QJsonArray& params = {});
    // The raw answer body for a raw request body (the fault proxy forwards with it).
    QByteArray post(const QByteArray& body);

    // Deploys a token held whole by `owner` (an unlocked node account); returns its address.
    QString deployToken(
        const QString& owner, const QString& name, const QString& symbol, int decimals, const QString& supplyHex);
    // Deploys the bridge's deposit contract for `token`; returns its address.
    QString deployBridge(const QString& owner, const QString& token);
    // Puts the batch reader's code at kBatchReaderAddress (or removes it).
    void installBatchReader();
    void removeBatchReader();
    // The node answers a send before it has mined it: the receipt once mined
    // (an empty value when it is not mined within a few seconds).
    QJsonValue waitForReceipt(const QString& hash);
    // Sends from an unlocked account and returns the mined receipt.
    QJsonValue sendFrom(const QString& from, const QString& to, const QString& valueHex, const QString& dataHex = {});

    // The path the binary is looked for at.
    static QString binaryPath();

private:
    QProcess process_;
    QString url_;
    QString error_;
    QStringList accounts_;
    int nextId_ = 1;
};

// ABI helpers for the fixture and the tests: a 32-byte word of an address or a number.
QString abiWord(const QString& hexNoPrefix);
QString abiAddress(const QString& address);

} // namespace evmnode
