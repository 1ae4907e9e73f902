// The conference server fake on its own, for scripts/run.
#include "FakeConferenceServer.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLocal8Bit(argv[1]).toUShort()) : 0;
    fakeconference::FakeConferenceServer server;
    const QByteArray secret = qgetenv("TOLVANA_CONFERENCE_SECRET");
    if (!secret.isEmpty())
        server.setTokenSecret(secret);
    if (!server.listen(port))
        return 1;
    QTextStream(stdout) << server.serverUrl() << Qt::endl;
    return app.exec();
}
