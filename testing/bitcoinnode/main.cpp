// tolvana-fake-bitcoin: the Bitcoin node and block explorer fakes for
// scripts/run, with the given addresses holding one confirmed output each,
// the node on the port asked for. Prints both URLs once they listen.
#include "FakeBitcoinNode.h"
#include "world/FakeProgram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback fakes of a Bitcoin node and its block explorer"), true,
        QStringLiteral("satoshis in one output"));
    if (!program.parse(app))
        return 2;
    fakebitcoin::FakeBitcoinNode node;
    int serial = 0;
    for (const world::Funding& f : program.fundings()) {
        fakebitcoin::FakeBitcoinNode::Output output;
        output.txid = QString::number(++serial, 16).rightJustified(64, QLatin1Char('0'));
        output.value = f.amount.toLongLong();
        node.addOutput(f.address, output);
    }
    // The node's address is the one kept with the wallet's chains; the explorer's is read at each start.
    if (!node.node().listen(program.port()) || !node.explorer().listen())
        return program.cannotListen();
    world::FakeProgram::announce(
        QStringLiteral("Bitcoin node at %1\nexplorer at %2").arg(node.nodeUrl(), node.explorerUrl()));
    return app.exec();
}
