// tolvana-fake-update: the app's update server for scripts/run, publishing
// one release newer than the app. Prints its version file's URL once it
// listens.
#include "FakeUpdateServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback fake of the app's update server");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    parser.addOption(portOption);
    parser.process(app);

    fakehttp::HttpServer server;
    fakeupdate::FakeUpdateServer updates(server);
    updates.publish(QStringLiteral("1.1.0"), 110, 64 * 1024, QStringLiteral("Local test release"));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("update server at %s\n", qPrintable(updates.versionUrl()));
    std::fflush(stdout);
    return app.exec();
}
