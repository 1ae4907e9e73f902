#pragma once
// The app's local world for a test: runs the bundle's tolvana-world (every
// server the app talks to, on loopback) and hands back the configuration it
// wrote, to give the app as TOLVANA_CONFIG. The world ends with this object
// (and with the test program, should that die first).
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class LocalWorld {
public:
    LocalWorld();
    ~LocalWorld();
    LocalWorld(const LocalWorld&) = delete;
    LocalWorld& operator=(const LocalWorld&) = delete;

    // Where the fakes keep users and sessions and the nodes their ports between
    // worlds (none by default); set before start().
    void setStateDir(const QString& dir) { stateDir_ = dir; }
    // The folder the world's server programs are taken from (the bundle's by
    // default, bundleDir()); set before start().
    void setProgramsDir(const QString& dir) { programsDir_ = dir; }
    // How long a red packet can be claimed once paid, in seconds (the IM
    // server's own time when not set); set before start().
    void setRedPacketLifetime(int seconds) { redPacketLifetime_ = seconds; }
    // How long a remittance stays in each state, in milliseconds (the
    // finance fake's own when not set); set before start().
    void setRemittanceStep(int ms) { remittanceStepMs_ = ms; }
    static QString bundleDir();
    // Starts the world and waits (at most timeoutMs, all told) until it has
    // written its configuration; false with error() when it does not, naming
    // the server that did not come up.
    bool start(int timeoutMs = 120000);
    void stop();
    QString error() const { return error_; }

    // The TOLVANA_CONFIG file and its values (flat dotted keys).
    QString configPath() const { return configPath_; }
    QJsonObject config() const;
    // The servers' addresses and the demo wallet (see World.h).
    QJsonObject manifest() const;
    // The folder of the configuration, the chain list and the servers' logs.
    QString runDir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString stateDir_;
    QString programsDir_;
    int redPacketLifetime_ = 0;
    int remittanceStepMs_ = 0;
    QString configPath_;
    QString manifestPath_;
    QString error_;
};

} // namespace testsupport
