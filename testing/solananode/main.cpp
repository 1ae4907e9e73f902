// tolvana-fake-solana: the local Solana runtime for scripts/run, with the
// given accounts funded, served on the port asked for. Prints the node's URL
// once it serves; stops the node when it ends. With --state FILE the ledger is
// kept in that file between runs, and the fundings are made only on a new one.
#include "SolanaNode.h"
#include "world/FakeProgram.h"
#include "world/NodeFront.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(
        QStringLiteral("The local Solana runtime for scripts/run"), true, QStringLiteral("lamports"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("File the ledger is kept in between runs (none: the ledger begins anew)."),
        QStringLiteral("file"));
    program.parser().addOption(stateOption);
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();

    const QString stateFile = program.parser().value(stateOption);
    const bool kept = !stateFile.isEmpty() && QFileInfo::exists(stateFile);
    solananode::SolanaNode node;
    if (!node.start(stateFile.isEmpty() ? QStringList() : QStringList { QStringLiteral("--state"), stateFile }))
        return world::FakeProgram::fail(node.error());
    try {
        // A kept ledger holds its accounts' money already.
        for (const world::Funding& f : kept ? QList<world::Funding>() : program.fundings())
            node.airdrop(f.address, f.amount.toLongLong());
        // Recent priority fees as a live cluster reports them: the wallet
        // prices a transfer from them and refuses to guess without any.
        node.setPriorityFees({ 0, 1000 });
    } catch (const std::exception& e) {
        return world::FakeProgram::fail(QStringLiteral("the node refused the funding: ") + QString::fromUtf8(e.what()));
    }
    world::NodeFront front(node.url());
    if (!front.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("Solana node at ") + front.url());
    return app.exec();
}
