// tolvana-fake-dapppage: the loopback dapp page for scripts/run. Prints its
// address once it listens.
#include "FakeDappPage.h"
#include "world/FakeProgram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback dapp page using the injected wallet provider"), true);
    if (!program.parse(app))
        return 2;
    fakehttp::HttpServer server;
    fakedapp::FakeDappPage page(server);
    if (!page.missing().isEmpty())
        qWarning("%s", qPrintable(page.missing()));
    if (!server.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("dapp page at ") + page.baseUrl());
    return app.exec();
}
