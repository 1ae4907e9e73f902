// tolvana-fake-evmnode: the local EVM node (anvil) for scripts/run, with the
// test token and the batch reader in place and the given accounts funded,
// served on the port asked for. Prints the node's URL and the token's address
// once it serves; stops the node when it ends.
#include "AnvilNode.h"
#include "world/FakeProgram.h"
#include "world/NodeFront.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("The local EVM node for scripts/run"), true, QStringLiteral("wei"));
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();

    evmnode::AnvilNode node;
    if (!node.start())
        return world::FakeProgram::fail(node.error());
    QString token;
    try {
        node.installBatchReader();
        // The whole supply (a million, 6 decimals) with the node's first account.
        token = node.deployToken(node.accounts().value(0), QStringLiteral("Tether USD"), QStringLiteral("USDT"), 6,
            QStringLiteral("e8d4a51000"));
        for (const world::Funding& f : program.fundings())
            node.rpc(QStringLiteral("anvil_setBalance"), { f.address, world::hexQuantity(f.amount) });
    } catch (const std::exception& e) {
        return world::FakeProgram::fail(QStringLiteral("the node refused the set-up: ") + QString::fromUtf8(e.what()));
    }
    world::NodeFront front(node.url());
    if (!front.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("EVM node at %1\ntoken USDT at %2").arg(front.url(), token));
    return app.exec();
}
