// tolvana-fake-update: the app's update server for scripts/run, publishing
// one release newer than the app. Prints its version file's URL once it
// listens.
#include "FakeUpdateServer.h"
#include "world/FakeProgram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback fake of the app's update server"), true);
    if (!program.parse(app))
        return 2;
    fakehttp::HttpServer server;
    fakeupdate::FakeUpdateServer updates(server);
    updates.publish(QStringLiteral("1.1.0"), 110, 64 * 1024, QStringLiteral("Local test release"));
    if (!server.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("update server at ") + updates.versionUrl());
    return app.exec();
}
