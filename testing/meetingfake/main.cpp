// The meeting server fake on its own, for scripts/run: one demo voice room.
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
    server.createRoom(QStringLiteral("demo"), QStringLiteral("host"), QStringLiteral("Host"));
    QTextStream(stdout) << server.apiBaseUrl() << Qt::endl;
    return app.exec();
}
