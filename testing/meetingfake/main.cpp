// The meeting server fake on its own, for scripts/run: one demo voice room.
//   tolvana-fake-meeting [port [hls-base rtmp-base]]
// With the live server's addresses, every meeting's stream is pushed to
// "<rtmp-base>/<id>" and played from "<hls-base>/<id>.m3u8".
#include "FakeMeetingServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUShort()) : 0;
    fakemeeting::FakeMeetingServer server;
    if (!server.listen(port))
        return 1;
    if (argc > 3)
        server.setStreamBases(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    server.createRoom(QStringLiteral("demo"), QStringLiteral("host"), QStringLiteral("Host"));
    QTextStream(stdout) << server.apiBaseUrl() << Qt::endl;
    return app.exec();
}
