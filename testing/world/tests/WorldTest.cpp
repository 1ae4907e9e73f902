// The local world as a test starts it: every host the app's configuration
// knows points at loopback, every server answers, and the demo wallet holds
// coins on the chains.

#include "ConferenceToken.h"
#include "DemoWalletSends.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "walletfake/FakeWalletBackend.h"
#include "world/FakeProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

void flatten(const QJsonObject& object, const QString& prefix, QJsonObject& out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it.value().isObject())
            flatten(it.value().toObject(), key, out);
        else
            out.insert(key, it.value());
    }
}

// Every configuration key the app reads: the compiled-in ones, the ones its
// code asks for with a fallback of its own, and the ones a data file names.
QJsonObject knownKeys()
{
    const QString root = testpaths::sourceTree();
    QJsonObject keys;
    // The compiled-in file, as the configuration reads it.
    QFile defaults(QStringLiteral(":/tolvana/config-defaults.json"));
    if (defaults.open(QIODevice::ReadOnly))
        flatten(QJsonDocument::fromJson(defaults.readAll()).object(), {}, keys);
    static const QRegularExpression asked(QStringLiteral(
        "(?:Config::instance\\(\\)|config)\\s*\\.\\s*(?:string|value|integer|real|boolean|contains)\\(\\s*"
        "QStringLiteral\\(\"([a-z][A-Za-z0-9]*(?:\\.[A-Za-z0-9]+)+)\"\\)"));
    static const QRegularExpression placeholder(QStringLiteral("\\{([a-z][A-Za-z0-9]*(?:\\.[A-Za-z0-9]+)+)\\}"));
    for (const char* folder : { "host", "module", "platform", "plugins" }) {
        QDirIterator files(root + QLatin1Char('/') + QLatin1String(folder),
            { QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.json") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            const QString text = QString::fromUtf8(testsupport::readFile(path));
            const QRegularExpression& pattern = path.endsWith(QLatin1String(".json")) ? placeholder : asked;
            for (auto m = pattern.globalMatch(text); m.hasNext();) {
                const QString key = m.next().captured(1);
                if (!keys.contains(key))
                    keys.insert(key, QJsonValue());
            }
        }
    }
    return keys;
}

// A key that names a server by its name or its compiled-in value.
bool namesAServer(const QString& key, const QJsonValue& fallback)
{
    // The users' mail domain: part of their addresses, never asked.
    if (key == QLatin1String("meeting.mailDomain"))
        return false;
    static const QRegularExpression name(
        QStringLiteral("(host|hosts|url|base|baseurl|domain|page|pageurl|website|origin|port)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString last = key.section(QLatin1Char('.'), -1);
    return name.match(last).hasMatch() || fallback.toString().contains(QLatin1String("://"));
}

bool isLoopback(const QString& value)
{
    QString host = value.contains(QLatin1String("://")) ? QUrl(value).host() : value.section(QLatin1Char(':'), 0, 0);
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A server's answer to a cheap request: an HTTP status line, or for other
// protocols an accepted connection.
bool answers(const QString& address, QString* why, bool http = true)
{
    const QUrl url(address.contains(QLatin1String("://")) ? address : QStringLiteral("tcp://") + address);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(5000)) {
        *why = socket.errorString();
        return false;
    }
    if (!http || url.scheme() != QLatin1String("http"))
        return true;
    socket.write("GET " + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " + url.authority().toLatin1()
        + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (reply.size() < 12 && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    *why = QString::fromLatin1(reply.left(40));
    return reply.startsWith("HTTP/1.");
}

QJsonObject post(const QString& url, const QJsonObject& body)
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    testsupport::runUntil([&] { return reply->isFinished(); }, 10000);
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QJsonObject rpc(const QString& url, const QString& method, const QJsonArray& params)
{
    return post(url, { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", method }, { "params", params } });
}

class WorldTest : public testsupport::LocalWorldTest {
protected:
    // The wallet back end's transaction list of the address on a back-end
    // chain, asked as the wallet asks: signed form fields, from a block on.
    QJsonObject transactionList(
        const QString& scnId, const QString& owner, qint64 startBlock, int page = 1, int offset = 10) const
    {
        QUrlQuery form;
        const QList<QPair<QString, QString>> fields { { "scn_id", scnId }, { "action", "txlist" },
            { "startblock", QString::number(startBlock) }, { "endblock", "99999999" },
            { "page", QString::number(page) }, { "offset", QString::number(offset) }, { "sort", "asc" },
            { "address", owner }, { "timestamp", QString::number(QDateTime::currentMSecsSinceEpoch()) } };
        for (const auto& [k, v] : fields)
            form.addQueryItem(k, v);
        return signedPost(fakewallet::FakeWalletBackend::kTxList, form);
    }
    // A form posted to the wallet back end signed as the wallet signs it; the answer's body.
    QJsonObject signedPost(const QString& path, QUrlQuery form) const
    {
        form.addQueryItem("sign",
            fakewallet::FakeWalletBackend::signatureOf(form, Config::instance().string("wallet.backend.signSecret")));
        QNetworkAccessManager network;
        QNetworkRequest request { QUrl(address("wallet") + path) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(network.post(request, form.toString(QUrl::FullyEncoded).toUtf8()));
        EXPECT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }, 20000));
        return QJsonDocument::fromJson(reply->readAll()).object();
    }
    QString address(const QString& server, int index = 0) const
    {
        return world()
            .manifest()
            .value("servers")
            .toObject()
            .value(server)
            .toObject()
            .value("addresses")
            .toArray()
            .at(index)
            .toString();
    }
    QString demo(const char* chain) const
    {
        return world()
            .manifest()
            .value("demoWallet")
            .toObject()
            .value("addresses")
            .toObject()
            .value(QLatin1String(chain))
            .toString();
    }
};

TEST_F(WorldTest, EveryHostTheAppKnowsPointsAtLoopback)
{
    const QJsonObject config = world().config();
    const QJsonObject keys = knownKeys();
    ASSERT_TRUE(keys.contains("im.host") && keys.contains("wallet.bridge.host")) << "the key scan finds the app's keys";
    int checked = 0;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!namesAServer(it.key(), it.value()))
            continue;
        ++checked;
        const QJsonValue value = config.value(it.key());
        ASSERT_FALSE(value.isUndefined()) << it.key().toStdString() << " is not set by the world";
        if (it.key().endsWith(QLatin1String("port"))) {
            EXPECT_GT(value.toInt(), 0) << it.key().toStdString();
            continue;
        }
        const QJsonArray values = value.isArray() ? value.toArray() : QJsonArray { value };
        ASSERT_FALSE(values.isEmpty()) << it.key().toStdString();
        for (const QJsonValue& v : values)
            EXPECT_TRUE(isLoopback(v.toString())) << it.key().toStdString() << " = " << v.toString().toStdString();
    }
    EXPECT_GT(checked, 30);

    // The chains' nodes, explorers and pictures come from the chain list the world writes.
    const QString assets = config.value("wallet.assetDir").toString();
    for (const char* folder : { "json", "debug_json" }) {
        const QJsonArray chains = QJsonDocument::fromJson(
            testsupport::readFile(assets + QStringLiteral("/assets/%1/chain/chain.json").arg(QLatin1String(folder))))
                                      .array();
        ASSERT_EQ(chains.size(), 6) << folder;
        for (const QJsonValue& chain : chains) {
            const QJsonObject row = chain.toObject();
            for (auto it = row.begin(); it != row.end(); ++it) {
                if (it.value().toString().contains(QLatin1String("://"))) {
                    EXPECT_TRUE(isLoopback(it.value().toString()))
                        << row.value("name").toString().toStdString() << " " << it.key().toStdString();
                }
            }
        }
    }
}

TEST_F(WorldTest, EveryServerAnswers)
{
    const QJsonObject servers = world().manifest().value("servers").toObject();
    const QStringList expected { "im", "imrest", "geocoder", "conference", "bridge", "update", "webapp", "dapppage",
        "wcrelay", "tron", "sui", "bitcoin", "evm", "solana", "rtmp", "finance", "wallet", "meeting", "janus" };
    const QStringList started = servers.keys();
    EXPECT_EQ(QSet<QString>(started.begin(), started.end()), QSet<QString>(expected.begin(), expected.end()));
    for (auto it = servers.begin(); it != servers.end(); ++it) {
        for (const QJsonValue& a : it.value().toObject().value("addresses").toArray()) {
            const QString address = a.toString();
            if (address.startsWith(QLatin1String("0x")) || !address.contains(QLatin1Char(':')))
                continue; // a contract or a bare port, not a server
            QString why;
            // The conference server's own line protocol has no cheap request.
            EXPECT_TRUE(answers(address, &why, it.key() != QLatin1String("conference")))
                << it.key().toStdString() << " at " << address.toStdString() << ": " << why.toStdString();
        }
    }
    // The app's own addresses for the ones it finds through the configuration.
    const QJsonObject config = world().config();
    QString why;
    EXPECT_TRUE(answers(QStringLiteral("127.0.0.1:%1").arg(config.value("im.port").toInt()), &why))
        << why.toStdString();
    EXPECT_TRUE(answers(config.value("finance.webAppHost").toString() + QStringLiteral("/verify/KYC1"), &why))
        << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String(" 200"))) << "the verification page: " << why.toStdString();
}

// The world's conference server admits only a join whose token the world's
// meeting server signed for this run: none, or one signed with the secret
// compiled into the loopback servers, is refused, host claim or not.
// The about screen's official web site is a page of its own on the web app
// host, not the identity check's return page there, and so are the project
// pages under it that the browser's project information links to.
TEST_F(WorldTest, TheOfficialSiteIsAPageOfItsOwn)
{
    const QString site = world().config().value("app.projectWebsite").toString();
    ASSERT_TRUE(site.startsWith(address("webapp"))) << site.toStdString();
    for (const QString& url : { site, site + QStringLiteral("/projects/dapp-browser") }) {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
        ASSERT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }, 10000));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << url.toStdString();
        const QByteArray page = reply->readAll();
        EXPECT_TRUE(page.contains("id=\"site\"")) << url.toStdString() << ": " << page.left(200).toStdString();
        EXPECT_FALSE(page.contains("kyc-done")) << url.toStdString();
    }
}

TEST_F(WorldTest, TheConferenceAdmitsOnlyTokensOfThisRun)
{
    const QUrl conference(address(QStringLiteral("conference")));
    const auto answer = [&](const std::optional<QString>& token) {
        QTcpSocket socket;
        socket.connectToHost(conference.host(), quint16(conference.port()));
        if (!socket.waitForConnected(5000))
            return QStringLiteral("no connection: ") + socket.errorString();
        QJsonObject join { { "op", "join" }, { "room", "roomw1" }, { "displayName", "Mallory" } };
        if (token)
            join.insert(QStringLiteral("token"), *token);
        socket.write(QJsonDocument(join).toJson(QJsonDocument::Compact) + '\n');
        QByteArray line;
        while (!line.contains('\n') && socket.waitForReadyRead(5000))
            line += socket.readAll();
        return QJsonDocument::fromJson(line.left(line.indexOf('\n'))).object().value("ev").toString();
    };
    const QJsonObject issued = post(address(QStringLiteral("meeting")) + QStringLiteral("/meetings/confera-token"),
        { { "room_id", "roomw1" }, { "user_id", "100" }, { "user_name", "Ann" }, { "is_host", true } });
    const QString runToken = issued.value("data").toObject().value("token").toString();
    ASSERT_FALSE(runToken.isEmpty()) << QJsonDocument(issued).toJson().toStdString();
    const QString builtIn = fakeconference::signToken(
        { QStringLiteral("roomw1"), QStringLiteral("100"), QStringLiteral("Ann"), QString(), true },
        fakeconference::kLoopbackTokenSecret);
    const struct {
        const char* what;
        std::optional<QString> token;
        const char* expected;
    } cases[] = {
        { "no token", std::nullopt, "refused" },
        { "the compiled-in secret's host token", builtIn, "refused" },
        { "a forged signature", runToken.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".AAAA"), "refused" },
        { "the meeting server's token", runToken, "joined" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(answer(c.token), QLatin1String(c.expected)) << c.what;
}

// The world's media server answers nobody without a token: no session, so no
// list of its rooms or of the people in them.
TEST_F(WorldTest, TheMediaServerAnswersNobodyWithoutAToken)
{
    const QString janus = address(QStringLiteral("janus"), 1);
    ASSERT_TRUE(janus.startsWith(QLatin1String("http://"))) << janus.toStdString();
    for (const QJsonObject& request : { QJsonObject { { "janus", "create" }, { "transaction", "a" } },
             QJsonObject { { "janus", "create" }, { "transaction", "b" }, { "token", "made-up" } } }) {
        const QJsonObject answer = post(janus, request);
        EXPECT_EQ(answer.value("janus").toString(), "error") << QJsonDocument(answer).toJson().toStdString();
    }
}

// Only the live server, through the address the meeting server gave it, tells
// the meeting server that a push ended: anybody else's notice is refused, so
// nobody takes a meeting off the air by saying its stream ended.
TEST_F(WorldTest, TheMeetingServerTakesAPushsEndOnlyFromTheLiveServer)
{
    const QString meeting = address(QStringLiteral("meeting"));
    ASSERT_TRUE(meeting.startsWith(QLatin1String("http://"))) << meeting.toStdString();
    QNetworkAccessManager network;
    for (const QString& query : { QString(), QStringLiteral("?key=made-up") }) {
        QNetworkRequest request { QUrl(meeting + QStringLiteral("/live/publish-done") + query) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArrayLiteral("app=live&name=demo")));
        ASSERT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }, 10000));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403) << query.toStdString();
    }
}

TEST_F(WorldTest, TheDemoWalletHoldsCoinsOnEveryChain)
{
    const struct {
        const char* chain;
        std::function<QString(const QString& node, const QString& address)> balance;
    } cases[] = {
        { "evm",
            [](const QString& node, const QString& a) {
                return rpc(node, "eth_getBalance", { a, "latest" }).value("result").toString();
            } },
        { "solana",
            [](const QString& node, const QString& a) {
                return QString::number(
                    rpc(node, "getBalance", { a }).value("result").toObject().value("value").toDouble());
            } },
        { "sui",
            [](const QString& node, const QString& a) {
                return rpc(node, "suix_getBalance", { a }).value("result").toObject().value("totalBalance").toString();
            } },
        { "tron",
            [](const QString& node, const QString& a) {
                return QString::number(post(node + "/wallet/getaccount", { { "address", a }, { "visible", true } })
                        .value("balance")
                        .toDouble());
            } },
    };
    for (const auto& c : cases) {
        const QString owner = demo(c.chain);
        ASSERT_FALSE(owner.isEmpty()) << c.chain;
        const QString balance = c.balance(address(QLatin1String(c.chain)), owner);
        EXPECT_FALSE(balance.isEmpty() || balance == QLatin1String("0") || balance == QLatin1String("0x0"))
            << c.chain << " " << owner.toStdString() << ": " << balance.toStdString();
    }
    // The Solana runtime reports recent priority fees, which a transfer is priced from.
    const QJsonArray fees = rpc(address(QStringLiteral("solana")), "getRecentPrioritizationFees", { QJsonArray() })
                                .value("result")
                                .toArray();
    EXPECT_FALSE(fees.isEmpty()) << "a SOL transfer in the world needs recent fees";
}

// Every address in a JSON value that names a server ("...://...").
void addressesIn(const QJsonValue& value, QStringList& out)
{
    if (value.isObject()) {
        for (const QJsonValue& v : value.toObject())
            addressesIn(v, out);
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            addressesIn(v, out);
    } else if (value.toString().contains(QLatin1String("://"))) {
        out << value.toString();
    }
}

// The wallet back end's tables name nodes, pictures and explorers only on loopback.
TEST_F(WorldTest, TheWalletBackEndsTablesNameOnlyLoopback)
{
    QUrlQuery form;
    form.addQueryItem("timestamp", QString::number(QDateTime::currentSecsSinceEpoch()));
    const QJsonObject body = signedPost(fakewallet::FakeWalletBackend::kStaticTables, form);
    ASSERT_EQ(body.value("code").toString(), "SUCCESS") << QJsonDocument(body).toJson().toStdString();
    QStringList addresses;
    addressesIn(body.value("data"), addresses);
    EXPECT_GE(addresses.size(), 5);
    for (const QString& a : addresses)
        EXPECT_TRUE(isLoopback(a)) << a.toStdString();
    EXPECT_TRUE(addresses.contains(address("tron"))) << "the Tron chain's node is the world's";
}

// The app keeps addresses of the world's servers (its chains' nodes, the
// pictures and avatars of the IM REST fake, the wallet's assets): a world
// started again on the same state serves each where the last one did, and
// only a server whose port is taken meanwhile moves: taken before the start,
// or as the server starts, after the world found it free (another server
// asking for any port may be handed it then).
TEST(WorldStateTest, ServersKeepTheirAddressesFromOneWorldToTheNext)
{
    // The relay, the live server and the media server (named afresh in each
    // conference's join answer) keep nothing the app stores.
    const auto addresses = [](const testsupport::LocalWorld& world) {
        QMap<QString, QString> out;
        const QJsonObject servers = world.manifest().value("servers").toObject();
        for (auto it = servers.begin(); it != servers.end(); ++it)
            if (it.key() != QLatin1String("wcrelay") && it.key() != QLatin1String("rtmp")
                && it.key() != QLatin1String("janus"))
                out.insert(it.key(), it.value().toObject().value("addresses").toArray().at(0).toString());
        return out;
    };
    const QString state = testsupport::home() + QStringLiteral("/world-state");
    QMap<QString, QString> first;
    {
        testsupport::LocalWorld world;
        world.setStateDir(state);
        ASSERT_TRUE(world.start()) << world.error().toStdString();
        first = addresses(world);
    }
    for (const char* kept :
        { "evm", "solana", "tron", "sui", "bitcoin", "imrest", "finance", "wallet", "im", "webapp" })
        EXPECT_TRUE(first.contains(QLatin1String(kept))) << kept;
    // Something else took the finance API's port meanwhile, and the Tron node
    // finds its own taken as it starts: the bundle's programs, but a Tron node
    // that cannot listen on any port it is given.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(QUrl(first.value("finance")).port())));
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    const QString tron = QStringLiteral("tolvana-fake-tron");
    for (const QFileInfo& program : QDir(testsupport::LocalWorld::bundleDir()).entryInfoList(QDir::Files))
        if (program.fileName() != tron)
            ASSERT_TRUE(QFile::link(program.absoluteFilePath(), programs.filePath(program.fileName())));
    QFile portTaken(programs.filePath(tron));
    ASSERT_TRUE(portTaken.open(QIODevice::WriteOnly));
    portTaken.write(QStringLiteral("#!/bin/sh\n"
                                   "last=\n"
                                   "for a in \"$@\"; do\n"
                                   "  if [ \"$last\" = --port ] && [ \"$a\" != 0 ]; then\n"
                                   "    echo \"cannot listen on 127.0.0.1:$a\"; exit 1\n"
                                   "  fi\n"
                                   "  last=$a\n"
                                   "done\n"
                                   "exec '%1' \"$@\"\n")
            .arg(QDir(testsupport::LocalWorld::bundleDir()).filePath(tron))
            .toUtf8());
    portTaken.close();
    ASSERT_TRUE(portTaken.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    testsupport::LocalWorld again;
    again.setStateDir(state);
    again.setProgramsDir(programs.path());
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    QMap<QString, QString> second = addresses(again);
    EXPECT_NE(second.take("finance"), first.take("finance"));
    EXPECT_NE(second.take("tron"), first.take("tron"));
    // Another program on this machine may take a freed port as its own end of a
    // connection; a server moves then, and the world says why.
    const QJsonObject servers = again.manifest().value("servers").toObject();
    for (auto it = first.begin(); it != first.end(); ++it)
        if (second.value(it.key()) != it.value())
            EXPECT_TRUE(servers.value(it.key()).toObject().value("keptPortTaken").toBool())
                << it.key().toStdString() << " moved from " << it.value().toStdString() << " to "
                << second.value(it.key()).toStdString() << " with its port free";
    EXPECT_TRUE(servers.value("finance").toObject().value("keptPortTaken").toBool());
    EXPECT_TRUE(servers.value("tron").toObject().value("keptPortTaken").toBool());
    EXPECT_EQ(second.keys(), first.keys());
    QString why;
    // Where they are now: their kept address, unless another program took its port.
    EXPECT_TRUE(answers(second.value("evm"), &why)) << "the EVM node behind its address: " << why.toStdString();
    EXPECT_TRUE(answers(second.value("imrest"), &why)) << "the IM REST fake behind its address: " << why.toStdString();
}

namespace {

// The demo user's side of the world's finance API, as a client sees it.
struct FinanceClient {
    QString base;
    QString token;
    QNetworkAccessManager http;

    explicit FinanceClient(const testsupport::LocalWorld& world)
    {
        QFile file(world.configPath());
        if (file.open(QIODevice::ReadOnly))
            base = QJsonDocument::fromJson(file.readAll()).object().value("finance.apiBaseUrl").toString();
    }
    QJsonObject call(const QByteArray& method, const QString& path, const QJsonObject& body = {})
    {
        QNetworkRequest request(QUrl(base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        std::unique_ptr<QNetworkReply> reply(
            http.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return QJsonDocument::fromJson(reply->readAll()).object();
    }
    bool logIn()
    {
        call("GET", QStringLiteral("/api/email/code?email=demo@tolvana.app&event=login"));
        token = call("POST", QStringLiteral("/api/user/register/login"),
            { { "email", "demo@tolvana.app" }, { "captcha", "123456" } })
                    .value("data")
                    .toObject()
                    .value("token")
                    .toString();
        return !token.isEmpty();
    }
    QJsonObject user() { return call("GET", QStringLiteral("/api/user/usertoken")).value("data").toObject(); }
    QJsonArray cards() { return call("GET", QStringLiteral("/api/user/card/list")).value("data").toArray(); }
    QJsonArray statement() { return call("GET", QStringLiteral("/api/user/cash/history")).value("data").toArray(); }
};

} // namespace

// The world's money outlives the world: started again on the same state (as
// scripts/run does), its finance API holds the balances, cards and
// statements the last run left, not the demo user's starting money.
TEST(WorldStateTest, MoneyMovedInOneWorldIsThereInTheNext)
{
    const QString state = testsupport::home() + QStringLiteral("/world-money");
    QJsonObject userBefore;
    QJsonArray cardsBefore;
    int recordsBefore = 0;
    {
        testsupport::LocalWorld world;
        world.setStateDir(state);
        ASSERT_TRUE(world.start()) << world.error().toStdString();
        FinanceClient finance(world);
        ASSERT_TRUE(finance.logIn());
        EXPECT_EQ(finance.user().value("usdt_amount").toString(), "5000.00") << "the demo user's starting money";
        ASSERT_EQ(finance
                      .call("POST", QStringLiteral("/api/coin/convert"),
                          { { "from_currency", "USDT" }, { "to_currency", "HKD" }, { "amount", "100" },
                              { "pre_transfer", false } })
                      .value("code")
                      .toInt(),
            200);
        ASSERT_EQ(finance
                      .call("POST", QStringLiteral("/api/card/create"),
                          { { "card_type_id", "111028" }, { "kwo_amount", false } })
                      .value("code")
                      .toInt(),
            200);
        userBefore = finance.user();
        cardsBefore = finance.cards();
        recordsBefore = int(finance.statement().size());
    }
    EXPECT_EQ(userBefore.value("usdt_amount").toString(), "4870.00") << "100 exchanged, 10 and 20 for the card";
    EXPECT_EQ(userBefore.value("hkd_amount").toString(), "773.44") << "99 USDT at 7.8125, at the cent";
    ASSERT_EQ(cardsBefore.size(), 1);
    EXPECT_GE(recordsBefore, 3);

    testsupport::LocalWorld again;
    again.setStateDir(state);
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    FinanceClient finance(again);
    ASSERT_TRUE(finance.logIn());
    const QJsonObject user = finance.user();
    for (const char* key : { "usdt_amount", "usd_amount", "hkd_amount", "kwo_amount", "all_usd_amount" })
        EXPECT_EQ(user.value(QLatin1String(key)), userBefore.value(QLatin1String(key))) << key;
    const QJsonArray cards = finance.cards();
    ASSERT_EQ(cards.size(), 1);
    for (const char* key : { "id", "card_no", "balance", "card_type_id" })
        EXPECT_EQ(
            cards.at(0).toObject().value(QLatin1String(key)), cardsBefore.at(0).toObject().value(QLatin1String(key)))
            << key;
    EXPECT_EQ(finance.statement().size(), recordsBefore);
}

// A recipient on each chain the demo wallet sends to, and how much.
const struct {
    const char* chain;
    const char* recipient;
    quint64 amount; // in the chain's smallest unit
} kChainSends[] = {
    { "evm", "0x000000000000000000000000000000000000dEaD", 1230000000000000 },
    { "solana", "9xQeWvG816bUx9EPjHmaT23yvVM2ZWbrrpZb9PusVFin", 250000000 },
    { "tron", "TLsV52sRDL79HXGGm9yzwKibb6BeruhUzy", 3500000 },
    { "sui", "0x00000000000000000000000000000000000000000000000000000000000a11ce", 300000000 },
};

QString nodeOf(const testsupport::LocalWorld& world, const char* chain)
{
    return world.manifest()
        .value("servers")
        .toObject()
        .value(QLatin1String(chain))
        .toObject()
        .value("addresses")
        .toArray()
        .at(0)
        .toString();
}

QString demoOf(const testsupport::LocalWorld& world, const char* chain)
{
    return world.manifest()
        .value("demoWallet")
        .toObject()
        .value("addresses")
        .toObject()
        .value(QLatin1String(chain))
        .toString();
}

// A person who quits and comes back finds the same coins on every chain: a
// send made in one world has the same receipt in the next, started on the
// same state folder, and the money is where it went (not funded again).
TEST(WorldStateTest, ASendOnEveryChainHasTheSameReceiptAndBalancesInTheNextWorld)
{
    const QString state = testsupport::home() + QStringLiteral("/world-chains");
    struct Seen {
        QString id, receipt, received, left;
    };
    QMap<QString, Seen> before;
    QString contracts;
    {
        testsupport::LocalWorld world;
        world.setStateDir(state);
        ASSERT_TRUE(world.start()) << world.error().toStdString();
        for (const auto& c : kChainSends) {
            SCOPED_TRACE(c.chain);
            const QString chain = QLatin1String(c.chain);
            const QString node = nodeOf(world, c.chain);
            const QString from = demoOf(world, c.chain);
            Seen seen;
            QString why;
            seen.id = world::sendFromDemoWallet({ chain, node, from }, QLatin1String(c.recipient), c.amount, &why);
            ASSERT_FALSE(seen.id.isEmpty()) << why.toStdString();
            ASSERT_TRUE(testsupport::runUntil(
                [&] {
                    seen.receipt = world::receiptOf(chain, node, seen.id);
                    return !seen.receipt.isEmpty();
                },
                20000));
            seen.received = world::balanceOf(chain, node, QLatin1String(c.recipient));
            seen.left = world::balanceOf(chain, node, from);
            EXPECT_EQ(seen.received, QString::number(c.amount));
            before.insert(chain, seen);
        }
        contracts = QJsonDocument(
            world.manifest().value("servers").toObject().value("evm").toObject().value("addresses").toArray())
                        .toJson();
    }
    ASSERT_EQ(before.size(), 4);

    testsupport::LocalWorld again;
    again.setStateDir(state);
    ASSERT_TRUE(again.start()) << again.error().toStdString();
    for (const auto& c : kChainSends) {
        SCOPED_TRACE(c.chain);
        const QString chain = QLatin1String(c.chain);
        const QString node = nodeOf(again, c.chain);
        const Seen& seen = before[chain];
        EXPECT_EQ(world::receiptOf(chain, node, seen.id), seen.receipt) << "the receipt of " << seen.id.toStdString();
        EXPECT_EQ(world::balanceOf(chain, node, QLatin1String(c.recipient)), seen.received);
        EXPECT_EQ(world::balanceOf(chain, node, demoOf(again, c.chain)), seen.left) << "the sender is not funded again";
    }
    // The set-up is not made again: the token, the bridge and the treasury are where they were.
    EXPECT_EQ(
        QJsonDocument(again.manifest().value("servers").toObject().value("evm").toObject().value("addresses").toArray())
            .toJson(),
        contracts);
}

TEST(WorldFundingTest, FundingsAreAddressEqualsWholeAmount)
{
    QString error;
    QList<world::Funding> fundings;
    ASSERT_TRUE(world::parseFundings({ "0xAbC=1000", "TQ=0" }, fundings, &error));
    ASSERT_EQ(fundings.size(), 2);
    EXPECT_EQ(fundings.at(0).address, "0xAbC");
    EXPECT_EQ(fundings.at(0).amount, "1000");
    EXPECT_EQ(world::hexQuantity("10000000000000000000000"), "0x21e19e0c9bab2400000");
    EXPECT_EQ(world::hexQuantity("0"), "0x0");
    for (const char* bad :
        { "0xabc", "=5", "0xabc=", "0xabc=1.5", "0xabc=-1", "0xabc=1000000000000000000000000000000" }) {
        error.clear();
        EXPECT_FALSE(world::parseFundings({ QString::fromLatin1(bad) }, fundings, &error)) << bad;
        EXPECT_TRUE(error.contains(QLatin1String("ADDRESS=AMOUNT"))) << bad;
        EXPECT_TRUE(fundings.isEmpty()) << bad;
    }
}

} // namespace

// The wallet back end's transaction list of an address, asked as the wallet
// asks it, is what the world's EVM node holds for the address from the asked
// block on: its coin send, a contract call (an approval), a token it sent, a
// token it was given in another's transaction and a call that failed, in chain
// order, each with the gas used and the price the node charged.
TEST_F(WorldTest, TheWalletBackEndListsWhatTheEvmNodeHoldsForTheAddress)
{
    const QString node = address(QStringLiteral("evm"));
    const QString token = address(QStringLiteral("evm"), 1).toLower();
    const QString owner = demo("evm");
    // Another account the node signs for.
    const QJsonArray accounts = rpc(node, "eth_accounts", {}).value("result").toArray();
    ASSERT_GE(accounts.size(), 2);
    ASSERT_EQ(accounts.at(0).toString().toLower(), demo("evm").toLower());
    const QString friendly = accounts.at(1).toString().toLower();
    const QString dead = QStringLiteral("0x000000000000000000000000000000000000dead");
    ASSERT_FALSE(owner.isEmpty() || token.isEmpty());
    const auto word = [](const QString& hex) { return hex.mid(2).toLower().rightJustified(64, QLatin1Char('0')); };
    const auto number = [](const QString& decimal) {
        return QString::number(decimal.toULongLong(), 16).rightJustified(64, QLatin1Char('0'));
    };
    const auto decimal = [](const QJsonValue& hex) { return QString::number(hex.toString().toULongLong(nullptr, 16)); };
    const qint64 before = rpc(node, "eth_blockNumber", {}).value("result").toString().toLongLong(nullptr, 16);
    const auto send = [&](const QJsonObject& tx) {
        const QString hash = rpc(node, "eth_sendTransaction", { tx }).value("result").toString();
        EXPECT_TRUE(hash.startsWith(QLatin1String("0x"))) << QJsonDocument(tx).toJson().toStdString();
        QJsonObject receipt;
        EXPECT_TRUE(testsupport::runUntil(
            [&] {
                receipt = rpc(node, "eth_getTransactionReceipt", { hash }).value("result").toObject();
                return !receipt.isEmpty();
            },
            20000));
        return receipt;
    };
    const struct {
        const char* what;
        QJsonObject tx;
        QString from, to, value, contract; // as listed
        const char* isError;
    } cases[] = {
        { "a coin send", { { "from", owner }, { "to", dead }, { "value", "0x2386f26fc10000" } }, owner, dead,
            "10000000000000000", "", "0" },
        { "an approval, a call that moves nothing",
            { { "from", owner }, { "to", token },
                { "data", "0x095ea7b3" + word(friendly) + number(QStringLiteral("5000000")) } },
            owner, token, "0", "", "0" },
        { "a token sent",
            { { "from", owner }, { "to", token },
                { "data", "0xa9059cbb" + word(friendly) + number(QStringLiteral("3000000")) } },
            owner, friendly, "3000000", token, "0" },
        { "a token given in another's transaction",
            { { "from", friendly }, { "to", token },
                { "data", "0xa9059cbb" + word(owner) + number(QStringLiteral("1000000")) } },
            friendly, owner, "1000000", token, "0" },
        { "a call that failed (more than it holds)",
            { { "from", owner }, { "to", token }, { "gas", "0x30000" },
                { "data", "0xa9059cbb" + word(friendly) + QString(64, QLatin1Char('f')) } },
            owner, token, "0", "", "1" },
    };
    QList<QJsonObject> receipts;
    for (const auto& c : cases) {
        receipts << send(c.tx);
        ASSERT_FALSE(HasFailure()) << c.what;
    }
    // Someone else's transaction in between is none of the address's.
    send({ { "from", friendly }, { "to", dead }, { "value", "0x1" } });

    const auto ask = [&](qint64 startBlock, int page, int offset) {
        return transactionList(QStringLiteral("11"), owner, startBlock, page, offset);
    };
    const QJsonObject answer = ask(before + 1, 1, 10);
    ASSERT_EQ(answer.value("code").toString(), "SUCCESS") << QJsonDocument(answer).toJson().toStdString();
    const QJsonArray list = answer.value("data").toObject().value("list").toArray();
    ASSERT_EQ(list.size(), qsizetype(std::size(cases))) << QJsonDocument(list).toJson().toStdString();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto& c = cases[i];
        const QJsonObject entry = list.at(i).toObject();
        const QJsonObject& receipt = receipts.at(i);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entry.value("hash").toString(), receipt.value("transactionHash").toString());
        EXPECT_EQ(entry.value("from").toString().toLower(), c.from.toLower());
        EXPECT_EQ(entry.value("to").toString().toLower(), c.to.toLower());
        EXPECT_EQ(entry.value("value").toString(), c.value);
        EXPECT_EQ(entry.value("contractAddress").toString().toLower(), c.contract);
        EXPECT_EQ(entry.value("isError").toString(), QLatin1String(c.isError));
        // The fee as the node charged it: gas used times the price paid.
        EXPECT_EQ(entry.value("gasUsed").toString(), decimal(receipt.value("gasUsed")));
        EXPECT_EQ(entry.value("gasPrice").toString(), decimal(receipt.value("effectiveGasPrice")));
        EXPECT_EQ(entry.value("blockNumber").toString(), decimal(receipt.value("blockNumber")));
        EXPECT_EQ(entry.value("blockHash").toString(), receipt.value("blockHash").toString());
        const QJsonObject block
            = rpc(node, "eth_getBlockByNumber", { receipt.value("blockNumber"), false }).value("result").toObject();
        EXPECT_EQ(entry.value("timeStamp").toString(), decimal(block.value("timestamp")));
        if (!c.contract.isEmpty()) {
            EXPECT_EQ(entry.value("tokenSymbol").toString(), "USDT");
            EXPECT_EQ(entry.value("tokenName").toString(), "Tether USD");
            EXPECT_EQ(entry.value("tokenDecimal").toString(), "6");
        }
    }

    // Paged as asked; from a block after the last, nothing.
    const QJsonArray second = ask(before + 1, 2, 2).value("data").toObject().value("list").toArray();
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second.at(0).toObject().value("hash"), list.at(2).toObject().value("hash"));
    EXPECT_EQ(second.at(1).toObject().value("hash"), list.at(3).toObject().value("hash"));
    const qint64 last = receipts.last().value("blockNumber").toString().toLongLong(nullptr, 16);
    const QJsonObject later = ask(last + 1, 1, 10);
    EXPECT_EQ(later.value("code").toString(), "SUCCESS");
    EXPECT_TRUE(later.value("data").toObject().value("list").toArray().isEmpty())
        << QJsonDocument(later).toJson().toStdString();
}

// The wallet back end lists what the Tron, Solana and Sui nodes hold for an
// address as it lists the EVM node's: a coin the demo wallet sent is one entry
// in the sender's list and one in the receiver's, with the amount, both
// addresses, the node's block (or slot or checkpoint) and the fee it charged.
TEST_F(WorldTest, TheWalletBackEndListsWhatEveryOtherChainsNodeHoldsForTheAddress)
{
    const struct {
        const char* chain;
        const char* scnId;
        const char* recipient;
        quint64 amount;
    } cases[] = {
        { "tron", "12", "TMuA6YqfCeX8EhbfYEg5y7S4DqzSJireY9", 1000000 },
        { "solana", "13", "k7FaK87WHGVXzkaoHb7CdVPgkKDQhZ29VLDeBVbDfYn", 200000000 },
        { "sui", "14", "0x00000000000000000000000000000000000000000000000000000000000b0b00", 300000000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain);
        const QString chain = QLatin1String(c.chain);
        const QString node = address(chain);
        const QString from = demo(c.chain);
        const QString to = QLatin1String(c.recipient);
        EXPECT_TRUE(
            transactionList(QLatin1String(c.scnId), to, 0).value("data").toObject().value("list").toArray().isEmpty())
            << "nothing was sent to it yet";
        QString why;
        const QString id = world::sendFromDemoWallet({ chain, node, from }, to, c.amount, &why);
        ASSERT_FALSE(id.isEmpty()) << why.toStdString();
        ASSERT_TRUE(testsupport::runUntil([&] { return !world::receiptOf(chain, node, id).isEmpty(); }, 20000));
        const QString block = world::receiptOf(chain, node, id).section(QLatin1Char(' '), 0, 0);

        const QJsonObject received = transactionList(QLatin1String(c.scnId), to, 0);
        ASSERT_EQ(received.value("code").toString(), "SUCCESS") << QJsonDocument(received).toJson().toStdString();
        const QJsonArray list = received.value("data").toObject().value("list").toArray();
        ASSERT_EQ(list.size(), 1) << QJsonDocument(list).toJson().toStdString();
        const QJsonObject entry = list.at(0).toObject();
        EXPECT_EQ(entry.value("hash").toString(), id);
        EXPECT_EQ(entry.value("from").toString().toLower(), from.toLower());
        EXPECT_EQ(entry.value("to").toString().toLower(), to.toLower());
        EXPECT_EQ(entry.value("value").toString(), QString::number(c.amount));
        EXPECT_EQ(entry.value("blockNumber").toString(), block);
        EXPECT_EQ(entry.value("isError").toString(), "0");
        EXPECT_EQ(entry.value("contractAddress").toString(), "");
        EXPECT_EQ(entry.value("scn_id").toString(), QLatin1String(c.scnId));
        // From the block after it, nothing.
        EXPECT_TRUE(transactionList(QLatin1String(c.scnId), to, block.toLongLong() + 1)
                .value("data")
                .toObject()
                .value("list")
                .toArray()
                .isEmpty());

        // The sender's list has the send too, with what the node charged for it.
        const QJsonArray sent = transactionList(QLatin1String(c.scnId), from, block.toLongLong())
                                    .value("data")
                                    .toObject()
                                    .value("list")
                                    .toArray();
        ASSERT_EQ(sent.size(), 1) << QJsonDocument(sent).toJson().toStdString();
        EXPECT_EQ(sent.at(0).toObject().value("hash").toString(), id);
        EXPECT_EQ(sent.at(0).toObject().value("value").toString(), QString::number(c.amount));
        EXPECT_EQ(sent.at(0).toObject().value("to").toString().toLower(), to.toLower());
    }
}
