// tolvana-fake-tron: the Tron full node fake for scripts/run, with the given
// accounts (Base58) funded. Prints its URL once it listens. With --state FILE
// the ledger is kept in that file between runs, and the fundings are made
// only on a new one.
#include "FakeTronNode.h"
#include "world/FakeProgram.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback fake of a Tron full node"), true, QStringLiteral("sun"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("File the ledger is kept in between runs (none: the ledger begins anew)."),
        QStringLiteral("file"));
    program.parser().addOption(stateOption);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();
    fakehttp::HttpServer server;
    faketron::FakeTronNode node(server);
    const QString stateFile = program.parser().value(stateOption);
    std::optional<QJsonObject> ledger;
    QString why;
    if (!world::readKeptLedger(stateFile, ledger, &why))
        return world::FakeProgram::fail(why);
    if (ledger) {
        node.setLedger(*ledger);
    } else {
        for (const world::Funding& f : program.fundings())
            node.setBalance(f.address, f.amount.toLongLong());
    }
    if (!stateFile.isEmpty() && !node.keepIn(stateFile))
        return world::FakeProgram::fail(QStringLiteral("cannot write %1").arg(stateFile));
    if (!server.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("Tron node at ") + server.baseUrl());
    return app.exec();
}
