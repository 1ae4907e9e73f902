// The loopback IM server as a program, for running the app locally:
//   tolvana-fake-imserver [port] [--directory URL]
// port: default the configured "im.port"; URL: the IM REST fake of the same
// world, which keeps friend requests and groups (DirectoryLink.h). Tests
// reach the server's controls (ImServerControls.h) at the address it prints
// after the one it listens on.
#include "DirectoryLink.h"
#include "FakeImServer.h"
#include "ImServerControls.h"
#include "os/Config.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString directory;
    if (const qsizetype at = args.indexOf(QStringLiteral("--directory")); at >= 0 && at + 1 < args.size()) {
        directory = args.at(at + 1);
        args.remove(at, 2);
    }
    bool ok = args.size() <= 1;
    const qint64 value = !args.isEmpty() ? qint64(args.at(0).toUInt(&ok))
                                         : qint64(Config::instance().integer(QStringLiteral("im.port"), 9903));
    // A number beyond 16 bits would otherwise wrap to some other port.
    ok = ok && value >= 0 && value <= 65535;
    const quint16 port = quint16(value);
    if (!ok) {
        Log::error(QStringLiteral("[FAKE-IM] usage: tolvana-fake-imserver [port] [--directory URL]"));
        return 2;
    }
    FakeImServer server;
    std::unique_ptr<DirectoryLink> link;
    if (!directory.isEmpty()) {
        link = std::make_unique<DirectoryLink>(server, QUrl(directory));
        QString error;
        if (!link->start(&error)) {
            Log::error(QStringLiteral("[FAKE-IM] %1").arg(error));
            return 1;
        }
    }
    if (!server.listen(port)) {
        Log::error(QStringLiteral("[FAKE-IM] cannot listen on 127.0.0.1:%1").arg(port));
        return 1;
    }
    ImServerControls controls(server);
    if (!controls.listen()) {
        Log::error(QStringLiteral("[FAKE-IM] cannot listen for the controls"));
        return 1;
    }
    Log::info(QStringLiteral("[FAKE-IM] listening on 127.0.0.1:%1").arg(server.port()));
    Log::info(QStringLiteral("[FAKE-IM] controls at %1").arg(controls.baseUrl()));
    return app.exec();
}
