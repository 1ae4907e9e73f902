// The loopback IM server as a program, for running the app locally:
//   tolvana-fake-imserver [port]     (default: the configured "im.port")
#include "FakeImServer.h"
#include "os/Config.h"
#include "os/Log.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const qint64 value = args.size() > 1 ? qint64(args.at(1).toUInt(&ok))
                                         : qint64(Config::instance().integer(QStringLiteral("im.port"), 9903));
    // A number beyond 16 bits would otherwise wrap to some other port.
    ok = ok && value >= 0 && value <= 65535;
    const quint16 port = quint16(value);
    if (!ok) {
        Log::error(QStringLiteral("[FAKE-IM] usage: tolvana-fake-imserver [port]"));
        return 2;
    }
    FakeImServer server;
    if (!server.listen(port)) {
        Log::error(QStringLiteral("[FAKE-IM] cannot listen on 127.0.0.1:%1").arg(port));
        return 1;
    }
    Log::info(QStringLiteral("[FAKE-IM] listening on 127.0.0.1:%1").arg(server.port()));
    return app.exec();
}
