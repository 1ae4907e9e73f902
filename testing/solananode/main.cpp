// tolvana-fake-solana: the local Solana runtime for scripts/run, with the
// given accounts funded, served on the port asked for. Prints the node's URL
// once it serves; stops the node when it ends.
#include "SolanaNode.h"
#include "world/FakeProgram.h"
#include "world/NodeFront.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(
        QStringLiteral("The local Solana runtime for scripts/run"), true, QStringLiteral("lamports"));
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();

    solananode::SolanaNode node;
    if (!node.start())
        return world::FakeProgram::fail(node.error());
    try {
        for (const world::Funding& f : program.fundings())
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
