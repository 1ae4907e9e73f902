// tolvana-fake-sui: the Sui node fake for scripts/run, with the given owners
// holding a SUI coin each. Prints its URL once it listens.
#include "FakeSuiNode.h"
#include "world/Funding.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback fake of a Sui node");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    QCommandLineOption fundOption("fund", "Give ADDRESS a coin of AMOUNT MIST (repeatable).", "ADDRESS=AMOUNT");
    parser.addOption(portOption);
    parser.addOption(fundOption);
    parser.process(app);
    QString error;
    const auto fundings = world::parseFundings(parser.values(fundOption), &error);
    if (!fundings) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    suinode::FakeSuiNode node;
    node.setMetadata(suinode::FakeSuiNode::kSui, 9, QStringLiteral("Sui"), QStringLiteral("SUI"));
    for (const world::Funding& f : *fundings)
        node.addCoin(f.address, f.amount.toULongLong());
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !node.server().listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("Sui node at %s\n", qPrintable(node.url()));
    std::fflush(stdout);
    return app.exec();
}
