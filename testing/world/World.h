#pragma once
// The app's whole outside world on loopback: every server the app talks to,
// each a fake or local node program from the bundle folder started as a child
// of this process (tied to it, so none outlives it), and the configuration
// that points every host the app knows at them. The demo wallet (the local
// EVM node's mnemonic) is funded on every chain at the start.
//
// Lives on the thread that made it; start() runs the event loop until the
// servers are up or one fails. The destructor ends the servers.
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace world {

class World : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString binDir; // where the tolvana-fake-* programs are
        QString runDir; // config, manifest, chain assets and the servers' logs
        QString stateDir; // what the fakes and the chains keep between runs; none when empty
        int redPacketLifetime = 0; // seconds a red packet can be claimed; the IM server's own when 0
        int remittanceStepMs = 0; // how long a remittance stays in each state; the finance fake's own when 0
    };

    // The demo wallet's words: the local EVM node's own funded accounts.
    static QString demoMnemonic();

    explicit World(Options options, QObject* parent = nullptr);
    ~World() override;

    // Starts every server and writes the configuration and the manifest;
    // false with error() naming the server when the servers are not all up
    // within timeoutMs (the whole start's bound, every group of servers
    // included).
    bool start(int timeoutMs = 120000);
    void stop();
    QString error() const { return error_; }

    // The TOLVANA_CONFIG file: flat dotted keys over the compiled-in ones.
    QString configPath() const;
    // {"servers": {name: {"addresses": [what the server printed], "log"}},
    //  "demoWallet": {"mnemonic", "addresses": {chain: address}}}
    QString manifestPath() const;

signals:
    // A server came up (printed what it serves).
    void serverReady(const QString& name);
    // A server that was serving ended before the world was stopped (one that
    // ends before it is ready fails the start instead).
    void serverEnded(const QString& name);

private:
    struct Server;

    Server& add(const QString& name, const QString& program, const QStringList& arguments, const QString& pattern);
    bool startAll(const QList<Server*>& batch, const QDeadlineTimer& deadline);
    void onOutput(Server& server);
    QString url(const QString& name, int group = 1) const;
    QJsonObject config() const;
    // Writes every server's port into the state folder's file, for the next start.
    bool keepPorts(const QString& file);
    bool writeChainAssets();
    bool writeFiles();

    Options options_;
    QString error_;
    std::vector<std::unique_ptr<Server>> servers_;
    QSet<QString> portsTaken_; // servers whose kept port something else held at the start
    QJsonObject demoAddresses_;
    bool stopping_ = false;
    int startBoundMs_ = 0;
};

} // namespace world
