// tolvana-fake-wallet: the wallet back end on loopback, for scripts/run.
// Prints its base URL once it listens; can merge it into a TOLVANA_CONFIG file.
#include "FakeWalletBackend.h"
#include "SolanaHistory.h"
#include "SuiHistory.h"
#include "TronHistory.h"
#include "httpfake/ConfigOut.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Loopback fake of the wallet back end");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    QCommandLineOption secretOption("secret",
        "The request signing secret (the app's wallet.backend.signSecret); "
        "TOLVANA_WALLET_SIGN_SECRET gives it without showing it in the process list.",
        "secret");
    QCommandLineOption rpcOption("rpc",
        "Node URL put into the sample chain table; given, its chain's transaction lists are what the node holds.",
        "url", "http://127.0.0.1:8545");
    QCommandLineOption tokenOption("token", "Contract of the sample USDT coin on the node's chain.", "address");
    QCommandLineOption tronOption("tron",
        "Tron node URL put into the sample chain table; its chain's transaction lists are what it holds.", "url");
    QCommandLineOption solanaOption("solana",
        "Solana node URL: its chain is put into the sample chain table, its transaction lists are what it holds.",
        "url");
    QCommandLineOption suiOption("sui",
        "Sui node URL: its chain is put into the sample chain table, its transaction lists are what it holds.", "url");
    QCommandLineOption configOption(
        "config-out", "Merge the wallet back-end URLs into this JSON file (for TOLVANA_CONFIG).", "file");
    parser.addOption(portOption);
    parser.addOption(secretOption);
    parser.addOption(rpcOption);
    parser.addOption(tokenOption);
    parser.addOption(tronOption);
    parser.addOption(solanaOption);
    parser.addOption(suiOption);
    parser.addOption(configOption);
    parser.process(app);

    fakehttp::HttpServer server;
    const QString secret
        = parser.isSet(secretOption) ? parser.value(secretOption) : qEnvironmentVariable("TOLVANA_WALLET_SIGN_SECRET");
    fakewallet::FakeWalletBackend backend(server, secret);
    backend.setStrict(!secret.isEmpty());
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    // Pictures and explorers are named on this server (their addresses answer
    // 404 and the app shows its fallbacks), so that nothing points off loopback.
    fakewallet::SampleHosts hosts;
    hosts.pictures = server.baseUrl() + QStringLiteral("/static");
    hosts.explorer = hosts.tronExplorer = server.baseUrl() + QStringLiteral("/scan");
    if (parser.isSet(tronOption))
        hosts.tronRpc = parser.value(tronOption);
    hosts.solanaRpc = parser.value(solanaOption);
    hosts.suiRpc = parser.value(suiOption);
    QJsonObject tables
        = fakewallet::FakeWalletBackend::sampleTables(parser.value(rpcOption), 31337, parser.value(tokenOption), hosts);
    // The coins of the world's chains with a rate each, so that the wallet
    // values what it holds (the rates' keys are the coins' ids, each rate by
    // the currency's lower-case abbreviation).
    QJsonObject coins = tables.value(QStringLiteral("1")).toObject();
    QJsonObject rates;
    const struct {
        int id;
        const char* name;
        const char* logicName;
        double usd;
    } kCoins[] = { { 1, "Ethereum", "eth", 3000 }, { 2, "Tron", "trx", 0.25 }, { 3, "Solana", "sol", 150 },
        { 4, "Sui", "sui", 2 }, { 5, "Bitcoin", "btc", 60000 }, { 7, "Tether", "usdt", 1 } };
    for (const auto& coin : kCoins) {
        if (!coins.contains(QString::number(coin.id)))
            coins.insert(QString::number(coin.id),
                QJsonObject { { "coin_id", coin.id }, { "name", coin.name }, { "logic_name", coin.logicName },
                    { "tag", QString::fromLatin1(coin.logicName).toUpper() },
                    { "coin_url", hosts.pictures + "/" + coin.logicName + ".png" }, { "order_by", coin.id } });
        rates.insert(QString::number(coin.id), QJsonObject { { "usd", coin.usd }, { "cny", coin.usd * 7 } });
    }
    tables.insert(QStringLiteral("1"), coins);
    backend.setStaticTables(tables);
    // The sample EVM chain's transaction lists are what its node holds.
    if (parser.isSet(rpcOption))
        backend.readHistoryFrom(QStringLiteral("11"), parser.value(rpcOption));
    // And the other chains' what their nodes hold.
    if (parser.isSet(tronOption))
        backend.readHistoryFrom(QStringLiteral("12"), std::make_unique<fakewallet::TronHistory>(hosts.tronRpc));
    if (!hosts.solanaRpc.isEmpty())
        backend.readHistoryFrom(QStringLiteral("13"), std::make_unique<fakewallet::SolanaHistory>(hosts.solanaRpc));
    if (!hosts.suiRpc.isEmpty())
        backend.readHistoryFrom(QStringLiteral("14"), std::make_unique<fakewallet::SuiHistory>(hosts.suiRpc));
    backend.setRates(rates);
    backend.setDappData(fakewallet::FakeWalletBackend::sampleDapps(server.baseUrl()));
    backend.serveDappPages();
    std::printf("wallet back end at %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    if (parser.isSet(configOption)) {
        const bool written = fakehttp::mergeConfigFile(parser.value(configOption), [&server](QJsonObject& config) {
            config.insert("wallet.backend.testBaseUrl", server.baseUrl());
            config.insert("wallet.backend.releaseBaseUrl", server.baseUrl());
        });
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(configOption)));
            return 2;
        }
    }
    return app.exec();
}
