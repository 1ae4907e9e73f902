// tolvana-fake-tron: the Tron full node fake for scripts/run, with the given
// accounts funded. Prints its URL once it listens.
#include "FakeTronNode.h"
#include "world/Funding.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback fake of a Tron full node");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    QCommandLineOption fundOption("fund", "Give ADDRESS (Base58) AMOUNT sun (repeatable).", "ADDRESS=AMOUNT");
    parser.addOption(portOption);
    parser.addOption(fundOption);
    parser.process(app);
    QString error;
    const auto fundings = world::parseFundings(parser.values(fundOption), &error);
    if (!fundings) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    fakehttp::HttpServer server;
    faketron::FakeTronNode node(server);
    for (const world::Funding& f : *fundings)
        node.setBalance(f.address, f.amount.toLongLong());
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("Tron node at %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
