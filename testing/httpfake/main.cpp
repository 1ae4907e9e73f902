// tolvana-fake-http: the IM REST endpoint, its file servlets and the product-account API on one
// loopback port, for scripts/run. Prints the base URL once it listens.
#include "FakeFileServlets.h"
#include "FakeImRest.h"
#include "FakeProductAccount.h"
#include "FakeState.h"
#include "HttpServer.h"
#include "ImServerLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Loopback HTTP fakes of the IM REST endpoint, its file servlets and the product-account API");
    parser.addHelpOption();
    QCommandLineOption portOption("port", "Port to listen on (0: any free port).", "port", "0");
    QCommandLineOption worldOption("world",
        "JSON file {\"users\":[{\"user\":{...},\"imToken\":\"\",\"productToken\":\"\"}],"
        "\"friends\":[[uid,uid]],\"refreshTokens\":[...]} to start with.",
        "file");
    QCommandLineOption stateOption("state",
        "JSON file the fakes keep their world and sessions in: read at the start "
        "(in place of --world once it exists) and rewritten after every request.",
        "file");
    QCommandLineOption signUpOption("sign-up",
        "A login under an e-mail address the IM REST fake does not know signs that "
        "address up, as the operator's server does for a new account.");
    QCommandLineOption financeOption("finance",
        "Base URL of the finance API that pays red packets and credits their claims (none: paid at once) and that the "
        "e-mail login asks whether its product token is live (none: any is taken).",
        "url");
    QCommandLineOption packetLifetimeOption("red-packet-lifetime",
        "Seconds a red packet can be claimed once paid (24 hours when not given); then what is left goes back to "
        "the sender.",
        "seconds");
    parser.addOption(financeOption);
    parser.addOption(packetLifetimeOption);
    parser.addOption(portOption);
    parser.addOption(worldOption);
    parser.addOption(signUpOption);
    parser.addOption(stateOption);
    parser.process(app);

    fakehttp::HttpServer server;
    fakehttp::FakeImRest rest(server);
    fakehttp::FakeProductAccount account(server);
    fakehttp::FakeFileServlets files(server, &rest);
    // The IM server of a local world reaches the same users and groups through this.
    fakehttp::ImServerLink imServer(server, rest);
    rest.setSignUpOnFirstLogin(parser.isSet(signUpOption));
    if (parser.isSet(financeOption)) {
        rest.redPackets().setFinance(QUrl(parser.value(financeOption)));
        rest.setProductAccounts(QUrl(parser.value(financeOption)));
    }
    if (parser.isSet(packetLifetimeOption)) {
        bool lifetimeOk = false;
        const qint64 seconds = parser.value(packetLifetimeOption).toLongLong(&lifetimeOk);
        if (!lifetimeOk || seconds <= 0) {
            std::fprintf(stderr, "--red-packet-lifetime wants a number of seconds\n");
            return 2;
        }
        rest.redPackets().setLifetimeMs(seconds * 1000);
    }

    std::optional<QJsonObject> state;
    if (parser.isSet(stateOption)) {
        const QString path = parser.value(stateOption);
        QString error;
        state = fakehttp::FakeState::load(path, &error);
        if (!state) {
            std::fprintf(stderr, "cannot read the state in %s: %s\n", qPrintable(path), qPrintable(error));
            return 2;
        }
        fakehttp::FakeState::keep(server, path, [&rest, &account] {
            return QJsonObject { { "imRest", rest.saveState() }, { "account", account.saveState() } };
        });
        // The files it is given, beside the tables, each written once as it comes.
        if (!files.keepIn(path + QStringLiteral(".files"))) {
            std::fprintf(stderr, "cannot keep the files in %s.files\n", qPrintable(path));
            return 2;
        }
    }

    if (state && !state->isEmpty()) {
        rest.restoreState(state->value("imRest").toObject());
        account.restoreState(state->value("account").toObject());
    } else if (parser.isSet(worldOption)) {
        QFile file(parser.value(worldOption));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        const QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& u : world.value("users").toArray()) {
            const QJsonObject entry = u.toObject();
            rest.addUser(entry.value("user").toObject(), entry.value("imToken").toString(),
                entry.value("productToken").toString());
        }
        for (const QJsonValue& pair : world.value("friends").toArray())
            rest.addFriends(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
        for (const QJsonValue& g : world.value("groups").toArray()) {
            QStringList members;
            for (const QJsonValue& uid : g.toObject().value("members").toArray())
                members << uid.toString();
            rest.addGroup(g.toObject().value("group").toObject(), members);
        }
        for (const QJsonValue& t : world.value("refreshTokens").toArray())
            account.addRefreshToken(t.toString());
    }

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !server.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
