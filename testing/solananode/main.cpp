// tolvana-fake-solana: the local Solana runtime for scripts/run, with the
// given accounts funded. Prints the node's URL once it serves; stops the node
// when it ends.
#include "SolanaNode.h"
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
    parser.setApplicationDescription("The local Solana runtime for scripts/run");
    parser.addHelpOption();
    QCommandLineOption fundOption("fund", "Give ADDRESS AMOUNT lamports (repeatable).", "ADDRESS=AMOUNT");
    parser.addOption(fundOption);
    parser.process(app);
    QString error;
    const auto fundings = world::parseFundings(parser.values(fundOption), &error);
    if (!fundings) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    world::quitOnTerminationSignals();

    solananode::SolanaNode node;
    if (!node.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(node.error()));
        return 1;
    }
    try {
        for (const world::Funding& f : *fundings)
            node.airdrop(f.address, f.amount.toLongLong());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the node refused the funding: %s\n", e.what());
        return 1;
    }
    std::printf("Solana node at %s\n", qPrintable(node.url()));
    std::fflush(stdout);
    return app.exec();
}
