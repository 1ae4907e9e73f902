// tolvana-fake-janus: the conference's media server for scripts/run, Janus on
// loopback from a private configuration. The operator's key for rooms and
// forwarders comes from TOLVANA_JANUS_ADMIN_KEY (kept out of the process
// list), which is also the operator's token: every request needs one. Prints
// its addresses once Janus serves; stops Janus when it ends.
#include "JanusServer.h"
#include "world/FakeProgram.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Janus on loopback, the conference's media server"), false);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();
    janusserver::JanusServer server;
    const QString key = qEnvironmentVariable("TOLVANA_JANUS_ADMIN_KEY");
    if (!key.isEmpty())
        server.setAdminKey(key);
    // Nobody but the operator and the participants the conference server lets in.
    server.setTokensRequired(true);
    QString why;
    if (!server.start(&why))
        return world::FakeProgram::fail(why);
    world::FakeProgram::announce(QStringLiteral("Janus at %1\nJanus HTTP at %2\nJanus admin at %3")
            .arg(server.webSocketUrl(), server.httpUrl(), server.adminUrl()));
    return app.exec();
}
