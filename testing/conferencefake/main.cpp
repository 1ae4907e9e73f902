// The conference server fake on its own, for scripts/run.
#include "FakeConferenceServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const quint16 port = args.size() > 1 ? args.at(1).toUShort() : 0;
    fakeconference::FakeConferenceServer server;
    // --media <WebSocket address> --media-api <HTTP address>: the media server,
    // whose key for making rooms is in TOLVANA_JANUS_ADMIN_KEY.
    const qsizetype media = args.indexOf(QStringLiteral("--media"));
    const qsizetype api = args.indexOf(QStringLiteral("--media-api"));
    if (media > 0 && api > 0 && media + 1 < args.size() && api + 1 < args.size())
        server.setMediaServer(args.at(media + 1), args.at(api + 1), qEnvironmentVariable("TOLVANA_JANUS_ADMIN_KEY"));
    const QByteArray secret = qgetenv("TOLVANA_CONFERENCE_SECRET");
    if (!secret.isEmpty())
        server.setTokenSecret(secret);
    if (!server.listen(port))
        return 1;
    QTextStream(stdout) << server.serverUrl() << Qt::endl;
    return app.exec();
}
