// The bridge API on loopback for scripts/run: one route each way between the
// two chain names given, answered in the signature form. Prints its base URL.
#include "bridgefake/FakeBridgeApi.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const quint16 port = args.size() > 1 ? quint16(args.at(1).toUInt()) : 0;
    fakehttp::HttpServer server;
    if (!server.listen(port))
        return 1;
    fakebridge::FakeBridgeApi api(server);
    const QString a = args.size() > 2 ? args.at(2) : QStringLiteral("ETH");
    const QString b = args.size() > 3 ? args.at(3) : QStringLiteral("BSC");
    const QString contract = args.size() > 4 ? args.at(4) : QString();
    QJsonArray routes;
    for (const auto& [from, to] : { std::pair { a, b }, std::pair { b, a } }) {
        routes.append(QJsonObject { { QStringLiteral("fromChain"), from }, { QStringLiteral("toChain"), to },
            { QStringLiteral("contractAddress"), contract }, { QStringLiteral("feeValue"), QStringLiteral("1") },
            { QStringLiteral("minAmount"), QStringLiteral("10") },
            { QStringLiteral("maxAmount"), QStringLiteral("10000") }, { QStringLiteral("confirmBlocks"), 12 },
            { QStringLiteral("status"), 1 } });
    }
    api.setRoutes(routes);
    QTextStream(stdout) << server.baseUrl() << Qt::endl;
    return app.exec();
}
