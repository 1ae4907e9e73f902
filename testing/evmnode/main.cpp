// tolvana-fake-evmnode: the local EVM node (anvil) for scripts/run, with the
// test token and the batch reader in place and the given accounts funded.
// Prints the node's URL and the token's address once it serves; stops the
// node when it ends.
#include "AnvilNode.h"
#include "world/Funding.h"
#include "world/ProcessTies.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("The local EVM node for scripts/run");
    parser.addHelpOption();
    QCommandLineOption fundOption("fund", "Give ADDRESS a balance of AMOUNT wei (repeatable).", "ADDRESS=AMOUNT");
    parser.addOption(fundOption);
    parser.process(app);
    QString error;
    const auto fundings = world::parseFundings(parser.values(fundOption), &error);
    if (!fundings) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    world::quitOnTerminationSignals();

    evmnode::AnvilNode node;
    if (!node.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(node.error()));
        return 1;
    }
    QString token;
    try {
        node.installBatchReader();
        // The whole supply (a million, 6 decimals) with the node's first account.
        token = node.deployToken(node.accounts().value(0), QStringLiteral("Tether USD"), QStringLiteral("USDT"), 6,
                                 QStringLiteral("e8d4a51000"));
        for (const world::Funding& f : *fundings)
            node.rpc(QStringLiteral("anvil_setBalance"), { f.address, world::hexQuantity(f.amount) });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the node refused the set-up: %s\n", e.what());
        return 1;
    }
    std::printf("EVM node at %s\ntoken USDT at %s\n", qPrintable(node.url()), qPrintable(token));
    std::fflush(stdout);
    return app.exec();
}
