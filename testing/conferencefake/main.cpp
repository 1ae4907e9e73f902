// The conference server fake on its own, for scripts/run: joins need a token
// signed with the secret of the run in TOLVANA_CONFERENCE_SECRET (kept out of
// the process list), which the meeting server shares.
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
    // whose key for making rooms is in TOLVANA_JANUS_ADMIN_KEY; --media-admin
    // <HTTP address>: its admin API, where the participants' tokens go.
    const auto option = [&](const char* name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString media = option("--media");
    const QString api = option("--media-api");
    if (!media.isEmpty() && !api.isEmpty())
        server.setMediaServer(media, api, qEnvironmentVariable("TOLVANA_JANUS_ADMIN_KEY"), option("--media-admin"));
    // Only joins with a token signed with the run's secret, which the meeting
    // server signs them with, get in: without one, nobody does.
    const QByteArray secret = qgetenv("TOLVANA_CONFERENCE_SECRET");
    if (secret.isEmpty()) {
        QTextStream(stderr) << "TOLVANA_CONFERENCE_SECRET is not set: no join could be checked" << Qt::endl;
        return 2;
    }
    server.setTokenSecret(secret);
    server.setRequireToken(true);
    if (!server.listen(port))
        return 1;
    QTextStream(stdout) << server.serverUrl() << Qt::endl;
    return app.exec();
}
