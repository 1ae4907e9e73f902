// tolvana-fake-rtmp: nginx with its RTMP module for scripts/run: accepts live
// pushes and serves them back as HLS. Prints both addresses once nginx
// serves; stops nginx when it ends.
#include "NginxRtmpServer.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::quitOnTerminationSignals();
    QString why;
    if (!rtmpserver::NginxRtmpServer::isAvailable(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    rtmpserver::NginxRtmpServer server;
    if (!server.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::printf("RTMP at rtmp://127.0.0.1:%u/live\nHLS at http://127.0.0.1:%u/hls\n", unsigned(server.rtmpPort()),
                unsigned(server.httpPort()));
    std::fflush(stdout);
    return app.exec();
}
