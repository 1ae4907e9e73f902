// tolvana-fake-evmnode: the local EVM node (anvil) for scripts/run, with the
// test token, the bridge's deposit contract and the batch reader in place and
// the given accounts funded, served on the port asked for. Prints the node's
// URL, the token's and the bridge contract's addresses and the bridge's
// treasury (an unlocked node account holding tokens to pay orders out with)
// once it serves; stops the node when it ends. As a chain does, the node makes
// a block every second, empty or not, besides one for each transaction at
// once: a transfer's confirmations come without anyone sending more.
#include "AnvilNode.h"
#include "world/FakeProgram.h"
#include "world/NodeFront.h"
#include "world/ProcessTies.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

constexpr int kBlockSeconds = 1;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("The local EVM node for scripts/run"), true, QStringLiteral("wei"));
    if (!program.parse(app))
        return 2;
    world::quitOnTerminationSignals();

    evmnode::AnvilNode node;
    if (!node.start(
            { QStringLiteral("--block-time"), QString::number(kBlockSeconds), QStringLiteral("--mixed-mining") }))
        return world::FakeProgram::fail(node.error());
    QString token, bridge, treasury;
    try {
        node.installBatchReader();
        // The whole supply (a million, 6 decimals) with the node's first account.
        token = node.deployToken(node.accounts().value(0), QStringLiteral("Tether USD"), QStringLiteral("USDT"), 6,
            QStringLiteral("e8d4a51000"));
        bridge = node.deployBridge(node.accounts().value(0), token);
        // A tenth of the supply pays the bridge's orders out.
        treasury = node.accounts().value(3);
        node.sendFrom(node.accounts().value(0), token, {},
            QStringLiteral("0xa9059cbb") + evmnode::abiAddress(treasury)
                + evmnode::abiWord(QStringLiteral("174876e800")));
        for (const world::Funding& f : program.fundings())
            node.rpc(QStringLiteral("anvil_setBalance"), { f.address, world::hexQuantity(f.amount) });
    } catch (const std::exception& e) {
        return world::FakeProgram::fail(QStringLiteral("the node refused the set-up: ") + QString::fromUtf8(e.what()));
    }
    world::NodeFront front(node.url());
    if (!front.listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("EVM node at %1\ntoken USDT at %2\nbridge at %3\ntreasury at %4")
            .arg(front.url(), token, bridge, treasury));
    return app.exec();
}
