// The meeting server fake on its own, for scripts/run: one demo voice room.
//   tolvana-fake-meeting [port [hls-base rtmp-base [conference-url]]]
// With the live server's addresses, every meeting's stream is pushed to
// "<rtmp-base>/<id>" and played from "<hls-base>/<id>.m3u8"; the demo room's
// under "demo". With the conference server's address, a live voice room's
// stream is its speakers' mix, asked for with the operator's key in
// TOLVANA_JANUS_ADMIN_KEY (kept out of the process list). The conference's join
// tokens are signed with the run's secret in TOLVANA_CONFERENCE_SECRET.
#include "FakeMeetingServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUShort()) : 0;
    fakemeeting::FakeMeetingServer server;
    const QByteArray secret = qgetenv("TOLVANA_CONFERENCE_SECRET");
    if (!secret.isEmpty())
        server.setConferaTokenSecret(secret);
    if (!server.listen(port))
        return 1;
    fakemeeting::Room& room = server.createRoom(QStringLiteral("demo"), QStringLiteral("host"), QStringLiteral("Host"));
    if (argc > 3) {
        server.setStreamBases(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        room.hlsStreamUrl = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/demo.m3u8");
        room.rtmpPushUrl = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/demo");
    }
    if (argc > 4)
        server.setConference(QString::fromLocal8Bit(argv[4]), qEnvironmentVariable("TOLVANA_JANUS_ADMIN_KEY"));
    QTextStream(stdout) << server.apiBaseUrl() << Qt::endl;
    return app.exec();
}
