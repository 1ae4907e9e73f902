// tolvana-fake-bitcoin: the Bitcoin node and block explorer fakes for
// scripts/run, with the given addresses holding one confirmed output each.
// Prints both URLs once they listen.
#include "FakeBitcoinNode.h"
#include "world/Funding.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback fakes of a Bitcoin node and its block explorer");
    parser.addHelpOption();
    QCommandLineOption fundOption("fund", "Give ADDRESS an output of AMOUNT satoshis (repeatable).", "ADDRESS=AMOUNT");
    parser.addOption(fundOption);
    parser.process(app);
    QString error;
    const auto fundings = world::parseFundings(parser.values(fundOption), &error);
    if (!fundings) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    fakebitcoin::FakeBitcoinNode node;
    int serial = 0;
    for (const world::Funding& f : *fundings) {
        fakebitcoin::FakeBitcoinNode::Output output;
        output.txid = QString::number(++serial, 16).rightJustified(64, QLatin1Char('0'));
        output.value = f.amount.toLongLong();
        node.addOutput(f.address, output);
    }
    if (!node.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("Bitcoin node at %s\nexplorer at %s\n", qPrintable(node.nodeUrl()), qPrintable(node.explorerUrl()));
    std::fflush(stdout);
    return app.exec();
}
