// tolvana-fake-sui: the Sui node fake for scripts/run, with the given owners
// holding a SUI coin each. Prints its URL once it listens.
#include "FakeSuiNode.h"
#include "world/FakeProgram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    world::FakeProgram program(QStringLiteral("Loopback fake of a Sui node"), true, QStringLiteral("MIST in one coin"));
    if (!program.parse(app))
        return 2;
    suinode::FakeSuiNode node;
    node.setMetadata(suinode::FakeSuiNode::kSui, 9, QStringLiteral("Sui"), QStringLiteral("SUI"));
    for (const world::Funding& f : program.fundings())
        node.addCoin(f.address, f.amount.toULongLong());
    if (!node.server().listen(program.port()))
        return program.cannotListen();
    world::FakeProgram::announce(QStringLiteral("Sui node at ") + node.url());
    return app.exec();
}
