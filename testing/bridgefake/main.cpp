// The bridge API on loopback for scripts/run: one route each way between the
// two chain names given (one route when they are the same name: a swap on
// one chain), answered in the signature form. With --rpc and --treasury,
// reported deposits are paid out on that node. Prints its base URL.
#include "bridgefake/FakeBridgeApi.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The bridge API on loopback"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."));
    parser.addPositionalArgument(QStringLiteral("from"), QStringLiteral("A chain name of the routes (ETH)."));
    parser.addPositionalArgument(QStringLiteral("to"), QStringLiteral("The other chain name (BSC)."));
    parser.addPositionalArgument(QStringLiteral("contract"), QStringLiteral("The routes' bridge contract."));
    const QCommandLineOption tokenOption(
        QStringLiteral("token"), QStringLiteral("The token the routes move."), QStringLiteral("address"));
    const QCommandLineOption rpcOption(
        QStringLiteral("rpc"), QStringLiteral("The node deposits are paid out on."), QStringLiteral("url"));
    const QCommandLineOption treasuryOption(QStringLiteral("treasury"),
        QStringLiteral("The node account that pays the orders out."), QStringLiteral("address"));
    parser.addOptions({ tokenOption, rpcOption, treasuryOption });
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const quint16 port = !args.isEmpty() ? quint16(args.at(0).toUInt()) : 0;
    fakehttp::HttpServer server;
    if (!server.listen(port))
        return 1;
    fakebridge::FakeBridgeApi api(server);
    const QString a = args.size() > 1 ? args.at(1) : QStringLiteral("ETH");
    const QString b = args.size() > 2 ? args.at(2) : QStringLiteral("BSC");
    const QString contract = args.size() > 3 ? args.at(3) : QString();
    QJsonArray routes;
    for (const auto& [from, to] : { std::pair { a, b }, std::pair { b, a } }) {
        if (!routes.isEmpty() && a == b)
            break;
        routes.append(QJsonObject { { QStringLiteral("fromChain"), from }, { QStringLiteral("toChain"), to },
            { QStringLiteral("contractAddress"), contract },
            { QStringLiteral("usdtContractAddress"), parser.value(tokenOption) },
            { QStringLiteral("feeValue"), QStringLiteral("1") }, { QStringLiteral("minAmount"), QStringLiteral("10") },
            { QStringLiteral("maxAmount"), QStringLiteral("10000") }, { QStringLiteral("confirmBlocks"), 12 },
            { QStringLiteral("status"), 1 } });
    }
    api.setRoutes(routes);
    if (parser.isSet(rpcOption) && parser.isSet(treasuryOption))
        api.payOutOn(parser.value(rpcOption), parser.value(treasuryOption));
    QTextStream(stdout) << server.baseUrl() << Qt::endl;
    return app.exec();
}
