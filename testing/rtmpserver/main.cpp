// tolvana-fake-rtmp: nginx with its RTMP module for scripts/run: accepts live
// pushes and serves them back as HLS. Prints both addresses once nginx
// serves; stops nginx when it ends.
#include "NginxRtmpServer.h"
#include "world/FakeProgram.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(
        QStringLiteral("nginx with its RTMP module on loopback, for live pushes played back as HLS"), false);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();
    rtmpserver::NginxRtmpServer server;
    QString why;
    if (!server.start(&why))
        return world::FakeProgram::fail(why);
    world::FakeProgram::announce(QStringLiteral("RTMP at rtmp://127.0.0.1:%1/live\nHLS at http://127.0.0.1:%2/hls")
            .arg(server.rtmpPort())
            .arg(server.httpPort()));
    return app.exec();
}
