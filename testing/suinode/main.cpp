// tolvana-fake-sui: the Sui node fake for scripts/run, with the given owners
// holding a SUI coin each. Prints its URL once it listens. With --state FILE
// the ledger is kept in that file between runs, and the fundings are made
// only on a new one.
#include "FakeSuiNode.h"
#include "world/FakeProgram.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback fake of a Sui node"), true, QStringLiteral("MIST in one coin"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("File the ledger is kept in between runs (none: the ledger begins anew)."),
        QStringLiteral("file"));
    program.parser().addOption(stateOption);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();
    suinode::FakeSuiNode node;
    node.setMetadata(suinode::FakeSuiNode::kSui, 9, QStringLiteral("Sui"), QStringLiteral("SUI"));
    const QString stateFile = program.parser().value(stateOption);
    std::optional<QJsonObject> ledger;
    QString why;
    if (!world::readKeptLedger(stateFile, ledger, &why))
        return world::FakeProgram::fail(why);
    if (ledger) {
        node.setLedger(*ledger);
    } else {
        for (const world::Funding& f : program.fundings())
            node.addCoin(f.address, f.amount.toULongLong());
    }
    if (!stateFile.isEmpty() && !node.keepIn(stateFile))
        return world::FakeProgram::fail(QStringLiteral("cannot write %1").arg(stateFile));
    if (!node.server().listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("Sui node at ") + node.url());
    return app.exec();
}
