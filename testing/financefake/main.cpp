// tolvana-fake-finance: the finance API and the shop API (with a small
// catalogue; payment through the finance ledger) on loopback, for scripts/run. Prints its base URL once it listens,
// then one line for every e-mail code it "sends", so a person can log in.
#include "FakeFinance.h"
#include "FakeShop.h"
#include "httpfake/ConfigOut.h"
#include "httpfake/FakeState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Loopback fake of the finance API (login, tokens, accounts and money moves) and the shop API");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    QCommandLineOption codeOption("code", "Mail this code every time instead of a random one.", "code");
    QCommandLineOption configOption("config-out",
        "Merge {\"finance\":{\"apiBaseUrl\": <this fake>}, \"shop\":{\"apiBaseUrl\": <this fake>}} into this JSON file "
        "(for TOLVANA_CONFIG).",
        "file");
    QCommandLineOption stateOption("state",
        "JSON file the fake keeps its users, tokens, money and shop orders in: read at the start and "
        "rewritten after every request.",
        "file");
    QCommandLineOption kycPageOption(
        "kyc-page", "Base URL of the identity check's verification pages (this fake's own when not given).", "url");
    parser.addOption(portOption);
    parser.addOption(codeOption);
    parser.addOption(kycPageOption);
    parser.addOption(configOption);
    QCommandLineOption balanceOption("balance",
        "Start the account of EMAIL with AMOUNT of CURRENCY (repeatable; a kept state wins).", "EMAIL=CURRENCY:AMOUNT");
    QCommandLineOption requireTokenOption("require-token",
        "Requests acting on an account answer 401 without a live token (none, unknown, revoked or expired), "
        "as the operator's server does.");
    QCommandLineOption lifetimeOption(
        "token-lifetime", "Seconds an issued access token is valid (0: expired as it is issued).", "seconds");
    QCommandLineOption remittanceStepOption("remittance-step",
        "Milliseconds a remittance stays in each state (under review, processing, with the bank) before it is "
        "completed.",
        "ms", "60000");
    parser.addOption(remittanceStepOption);
    parser.addOption(stateOption);
    parser.addOption(balanceOption);
    parser.addOption(requireTokenOption);
    parser.addOption(lifetimeOption);
    parser.process(app);

    fakehttp::HttpServer server;
    fakefinance::FakeFinance finance(server);
    fakeshop::FakeShop shop(server, finance);
    for (const QString& balance : parser.values(balanceOption)) {
        static const QRegularExpression form(QStringLiteral("^([^=\\s]+)=([A-Za-z]+):(\\d+(?:\\.\\d+)?)$"));
        const QRegularExpressionMatch m = form.match(balance);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "--balance wants EMAIL=CURRENCY:AMOUNT, not %s\n", qPrintable(balance));
            return 2;
        }
        finance.ledger().setBalance(m.captured(1), m.captured(2), m.captured(3));
    }
    std::optional<QJsonObject> keptShop;
    if (parser.isSet(stateOption)) {
        const QString path = parser.value(stateOption);
        QString error;
        const auto state = fakehttp::FakeState::load(path, &error);
        if (!state) {
            std::fprintf(stderr, "cannot read the state in %s: %s\n", qPrintable(path), qPrintable(error));
            return 2;
        }
        finance.restoreState(state->value("finance").toObject());
        keptShop = state->value("shop").toObject();
        fakehttp::FakeState::keep(server, path, [&finance, &shop] {
            return QJsonObject { { "finance", finance.saveState() }, { "shop", shop.saveState() } };
        });
    }
    finance.setRequireToken(parser.isSet(requireTokenOption));
    if (parser.isSet(lifetimeOption)) {
        bool lifetimeOk = false;
        const qint64 lifetime = parser.value(lifetimeOption).toLongLong(&lifetimeOk);
        if (!lifetimeOk || lifetime < 0) {
            std::fprintf(stderr, "--token-lifetime wants a number of seconds\n");
            return 2;
        }
        finance.setTokenLifetime(lifetime);
    }
    bool stepOk = false;
    const qint64 remittanceStep = parser.value(remittanceStepOption).toLongLong(&stepOk);
    if (!stepOk || remittanceStep <= 0) {
        std::fprintf(stderr, "--remittance-step wants a positive number of milliseconds\n");
        return 2;
    }
    finance.setRemittanceStep(remittanceStep);
    if (parser.isSet(kycPageOption))
        finance.setVerificationPageBase(parser.value(kycPageOption));
    if (parser.isSet(codeOption))
        finance.setNextCode(parser.value(codeOption));
    finance.setCodeSink([](const QString& email, const QString& code) {
        std::printf("e-mail code for %s: %s\n", qPrintable(email), qPrintable(code));
        std::fflush(stdout);
    });

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    // The catalogue names its pictures by this server's address.
    shop.seed();
    if (keptShop)
        shop.restoreState(*keptShop);
    std::printf("finance API at %s\n", qPrintable(server.baseUrl()));
    std::printf("a remittance moves on by one state every %lld ms\n", static_cast<long long>(remittanceStep));
    std::fflush(stdout);
    if (parser.isSet(configOption)) {
        const bool written = fakehttp::mergeConfigFile(parser.value(configOption), [&server](QJsonObject& config) {
            QJsonObject finance = config.value("finance").toObject();
            finance.insert("apiBaseUrl", server.baseUrl());
            config.insert("finance", finance);
            // The shop's payment routes are served here too.
            QJsonObject shop = config.value("shop").toObject();
            shop.insert("apiBaseUrl", server.baseUrl());
            config.insert("shop", shop);
        });
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(configOption)));
            return 2;
        }
    }
    return app.exec();
}
