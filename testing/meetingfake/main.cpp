// The meeting server fake on its own, for scripts/run: one demo voice room.
//   tolvana-fake-meeting [port [hls-base rtmp-base [conference-url [notices-url]]]]
// With the live server's addresses, every meeting's stream is pushed to
// "<rtmp-base>/<id>" and played from "<hls-base>/<id>.m3u8"; the demo room's
// under "demo". With the conference server's address, a live voice room's
// stream is its speakers' mix, asked for with the operator's key in
// TOLVANA_JANUS_ADMIN_KEY (kept out of the process list). The conference's join
// tokens are signed with the run's secret in TOLVANA_CONFERENCE_SECRET. With
// the live server's notices address, it asks there to be told of each push
// that ends.
#include "FakeMeetingServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>
#include <QUuid>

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
    // Held as the server holds a room made through its API: with its host and
    // its time, going on from the start of the run for a day.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    room.record
        = QJsonObject { { QStringLiteral("meeting_id"), room.meetingId }, { QStringLiteral("id"), room.meetingId },
              { QStringLiteral("room_id"), room.roomId }, { QStringLiteral("name"), room.meetingName },
              { QStringLiteral("description"), QString() }, { QStringLiteral("host_id"), room.hostId },
              { QStringLiteral("host_name"), QStringLiteral("Host") }, { QStringLiteral("start_time"), now },
              { QStringLiteral("duration"), 1440 }, { QStringLiteral("meeting_type"), QStringLiteral("voice_room") },
              { QStringLiteral("show_to_public"), true }, { QStringLiteral("require_password"), false },
              { QStringLiteral("status"), 0 }, { QStringLiteral("create_time"), now } };
    if (argc > 3) {
        server.setStreamBases(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        room.hlsStreamUrl = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/demo.m3u8");
        room.rtmpPushUrl = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/demo");
    }
    if (argc > 4)
        server.setConference(QString::fromLocal8Bit(argv[4]), qEnvironmentVariable("TOLVANA_JANUS_ADMIN_KEY"));
    const auto ready = [&server] { QTextStream(stdout) << server.apiBaseUrl() << Qt::endl; };
    QNetworkAccessManager network;
    if (argc > 5) {
        // Ready once the live server will tell of a push that ends.
        QNetworkRequest follow(QUrl(QString::fromLocal8Bit(argv[5]) + QStringLiteral("/follow")));
        follow.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
        // The notices come back with a key of this run, which no other program knows.
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        server.setPublishDoneKey(key);
        QNetworkReply* reply
            = network.post(follow, (server.apiBaseUrl() + QStringLiteral("/live/publish-done?key=") + key).toUtf8());
        QObject::connect(reply, &QNetworkReply::finished, &app, [reply, ready] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                QTextStream(stderr) << "the live server's notices: " << reply->errorString() << Qt::endl;
                QCoreApplication::exit(1);
                return;
            }
            ready();
        });
    } else {
        ready();
    }
    return app.exec();
}
