// tolvana-world: the app's whole outside world on loopback, for scripts/run
// and the tests that run the app. Starts every server, writes the app's
// configuration, prints "config: <file>" and stays up until it gets SIGTERM,
// SIGINT or SIGHUP or its parent ends; the servers end with it. It leads a
// process group of its own, so "kill -- -<pid>" ends the world in one go.
#include "ProcessTies.h"
#include "World.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
    world::endWithParent();
    ::setpgid(0, 0);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Starts the app's servers on loopback and writes the configuration that points the app at them");
    parser.addHelpOption();
    QCommandLineOption runOption("run-dir",
        "Folder for the configuration, the chain list and the servers' logs "
        "(a new temporary folder, removed at the end, when not given).",
        "dir");
    QCommandLineOption stateOption("state",
        "Folder the fakes keep their users and sessions in, and the local chains their ledgers, between runs.", "dir");
    QCommandLineOption binOption(
        "bin", "Folder of the tolvana-fake-* programs (this program's own when not given).", "dir");
    QCommandLineOption timeoutOption("timeout", "Milliseconds the servers have, all told, to come up.", "ms", "120000");
    QCommandLineOption packetLifetimeOption("red-packet-lifetime",
        "Seconds a red packet can be claimed once paid (the IM server's 24 hours when not given).", "seconds");
    QCommandLineOption remittanceStepOption("remittance-step",
        "Milliseconds a remittance stays in each state before it settles (the finance fake's minute when not "
        "given).",
        "ms");
    parser.addOption(packetLifetimeOption);
    parser.addOption(remittanceStepOption);
    parser.addOption(runOption);
    parser.addOption(stateOption);
    parser.addOption(binOption);
    parser.addOption(timeoutOption);
    parser.process(app);
    world::quitOnTerminationSignals();

    std::unique_ptr<QTemporaryDir> temporary;
    QString runDir = parser.value(runOption);
    if (runDir.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("tolvana-world-XXXXXX")));
        if (!temporary->isValid()) {
            std::fprintf(stderr, "tolvana-world: no temporary folder\n");
            return 1;
        }
        runDir = temporary->path();
    }
    bool timeoutOk = false;
    const int timeout = parser.value(timeoutOption).toInt(&timeoutOk);
    if (!timeoutOk || timeout <= 0) {
        std::fprintf(stderr, "tolvana-world: --timeout wants a positive number of milliseconds\n");
        return 2;
    }
    const QString state = parser.value(stateOption);
    if (!state.isEmpty() && !QDir().mkpath(state)) {
        std::fprintf(stderr, "tolvana-world: cannot make %s\n", qPrintable(state));
        return 1;
    }
    const QString bin = parser.isSet(binOption) ? parser.value(binOption) : QCoreApplication::applicationDirPath();

    int packetLifetime = 0;
    if (parser.isSet(packetLifetimeOption)) {
        bool lifetimeOk = false;
        packetLifetime = parser.value(packetLifetimeOption).toInt(&lifetimeOk);
        if (!lifetimeOk || packetLifetime <= 0) {
            std::fprintf(stderr, "tolvana-world: --red-packet-lifetime wants a positive number of seconds\n");
            return 2;
        }
    }

    int remittanceStep = 0;
    if (parser.isSet(remittanceStepOption)) {
        bool stepOk = false;
        remittanceStep = parser.value(remittanceStepOption).toInt(&stepOk);
        if (!stepOk || remittanceStep <= 0) {
            std::fprintf(stderr, "tolvana-world: --remittance-step wants a positive number of milliseconds\n");
            return 2;
        }
    }

    world::World world({ bin, QDir(runDir).absolutePath(), state, packetLifetime, remittanceStep });
    // Which servers came up, so that a start that does not end says where it stands.
    QObject::connect(&world, &world::World::serverReady, &app,
        [](const QString& name) { std::fprintf(stderr, "tolvana-world: the %s server is up\n", qPrintable(name)); });
    QObject::connect(&world, &world::World::serverEnded, &app, [](const QString& name) {
        std::fprintf(stderr, "tolvana-world: the %s server ended; see its log\n", qPrintable(name));
    });
    if (!world.start(timeout)) {
        std::fprintf(stderr, "tolvana-world: %s\n", qPrintable(world.error()));
        return 1;
    }
    std::printf("config: %s\nmanifest: %s\n", qPrintable(world.configPath()), qPrintable(world.manifestPath()));
    std::fflush(stdout);
    return app.exec();
}
