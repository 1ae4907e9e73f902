// tolvana-fake-tron: the Tron full node fake for scripts/run, with the given
// accounts (Base58) funded. Prints its URL once it listens.
#include "FakeTronNode.h"
#include "world/FakeProgram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback fake of a Tron full node"), true, QStringLiteral("sun"));
    if (!program.parse(app))
        return 2;
    fakehttp::HttpServer server;
    faketron::FakeTronNode node(server);
    for (const world::Funding& f : program.fundings())
        node.setBalance(f.address, f.amount.toLongLong());
    if (!server.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("Tron node at ") + server.baseUrl());
    return app.exec();
}
