#include "World.h"

#include "AnvilNode.h"
#include "OwnNetwork.h"
#include "ProcessTies.h"
#include "kycpage/FakeKycPage.h"
#include "os/Config.h"
#include "walletcore/Coin.h"
#include "walletcore/Mnemonic.h"
#include "walletfake/FakeWalletBackend.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace world {

namespace wc = tolvana::walletcore;

struct World::Server {
    QString name;
    QString program;
    QStringList arguments;
    QRegularExpression pattern; // over the output so far; groups are the server's addresses
    QProcess process;
    QFile log;
    QByteArray seen; // output until the pattern matched
    QRegularExpressionMatch match;
    bool ready = false;
    bool ended = false;
};

namespace {

// How the demo wallet is funded, in each chain's smallest unit.
struct Coin {
    int type;
    const char* name;
    const char* amount;
};
constexpr Coin kCoins[] = {
    { wc::coin::Ethereum, "evm", nullptr }, // the node starts its accounts with 10000 ETH
    { wc::coin::Tron, "tron", "10000000000" }, // 10000 TRX
    { wc::coin::Solana, "solana", "100000000000" }, // 100 SOL
    { wc::coin::Sui, "sui", "100000000000" }, // 100 SUI
    { wc::coin::Bitcoin, "bitcoin", "50000000" }, // 0.5 BTC
};

QString demoAddress(int coinType)
{
    const wc::SecretBytes seed = wc::Mnemonic::toSeed(World::demoMnemonic().toStdString());
    const wc::HDNode node = wc::HDNode::fromSeed(seed, wc::Coin::curve(coinType)).derive(wc::Coin::path(coinType));
    return QString::fromStdString(wc::Coin::address(wc::Coin::publicKey(node.privateKey(), coinType), coinType));
}

QString pathOf(int coinType)
{
    return QString::fromStdString(wc::Coin::path(coinType).text());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

bool writeJson(const QString& path, const QJsonDocument& doc)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(doc.toJson()) >= 0;
}

const char* const kDemoEmail = "demo@tolvana.app";
const char* const kDemoWorld = R"({
  "users": [
    { "user": { "user_uid": "10001", "user_mail": "demo@tolvana.app", "nickname": "Demo", "user_sex": "1" } },
    { "user": { "user_uid": "10002", "user_mail": "friend@tolvana.app", "nickname": "Friend", "user_sex": "0" } }
  ],
  "friends": [["10001", "10002"]],
  "groups": [
    { "group": { "g_id": "20001", "g_name": "Tolvana Fans", "g_owner_user_uid": "10001", "g_owner_name": "Demo",
        "g_status": "1" },
      "members": ["10001", "10002"] }
  ]
})";

} // namespace

QString World::demoMnemonic()
{
    return QString::fromLatin1(evmnode::AnvilNode::kMnemonic);
}

World::World(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
{
}

World::~World()
{
    stop();
}

QString World::configPath() const
{
    return QDir(options_.runDir).filePath(QStringLiteral("config.json"));
}

QString World::manifestPath() const
{
    return QDir(options_.runDir).filePath(QStringLiteral("world.json"));
}

World::Server& World::add(
    const QString& name, const QString& program, const QStringList& arguments, const QString& pattern)
{
    auto server = std::make_unique<Server>();
    server->name = name;
    server->program = QDir(options_.binDir).filePath(program);
    server->arguments = arguments;
    server->pattern = QRegularExpression(pattern);
    server->log.setFileName(QDir(options_.runDir).filePath(name + QStringLiteral(".log")));
    Server& s = *server;
    servers_.push_back(std::move(server));
    s.process.setProcessChannelMode(QProcess::MergedChannels);
    tieToThisProcess(s.process);
    connect(&s.process, &QProcess::readyRead, this, [this, &s] { onOutput(s); });
    connect(&s.process, &QProcess::finished, this, [this, &s] {
        onOutput(s);
        s.ended = true;
        // One that ends before it served is told by the start's error.
        if (!stopping_ && s.ready)
            emit serverEnded(s.name);
    });
    connect(&s.process, &QProcess::errorOccurred, this, [&s](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            s.ended = true;
    });
    return s;
}

void World::onOutput(Server& s)
{
    const QByteArray bytes = s.process.readAll();
    if (bytes.isEmpty())
        return;
    if (s.log.isOpen()) {
        s.log.write(bytes);
        s.log.flush();
    }
    if (s.ready)
        return;
    s.seen += bytes;
    s.match = s.pattern.match(QString::fromUtf8(s.seen));
    s.ready = s.match.hasMatch();
    if (s.ready)
        emit serverReady(s.name);
}

bool World::startAll(const QList<Server*>& batch, const QDeadlineTimer& end)
{
    const int timeoutMs = int(qMax<qint64>(1, end.remainingTime()));
    // Each start writes the server's log afresh.
    const auto launch = [this](Server* s) {
        s->log.close();
        if (!s->log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error_ = QStringLiteral("cannot write %1").arg(s->log.fileName());
            return false;
        }
        s->process.start(s->program, s->arguments);
        return true;
    };
    for (Server* s : batch) {
        if (!QFileInfo(s->program).isExecutable()) {
            error_ = QStringLiteral("%1 is missing (build it with scripts/build)").arg(s->program);
            return false;
        }
        if (!launch(s))
            return false;
    }
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // Readiness is a line in the output; a check after every event that can bring one.
    const auto settled = [&batch] {
        return std::all_of(batch.begin(), batch.end(), [](const Server* s) { return s->ready; })
            || std::any_of(batch.begin(), batch.end(), [](const Server* s) { return s->ended && !s->ready; });
    };
    for (Server* s : batch) {
        connect(
            &s->process, &QProcess::readyRead, &loop,
            [&] {
                if (settled())
                    loop.quit();
            },
            Qt::QueuedConnection);
        connect(
            &s->process, &QProcess::finished, &loop,
            [&] {
                if (settled())
                    loop.quit();
            },
            Qt::QueuedConnection);
        connect(
            &s->process, &QProcess::errorOccurred, &loop,
            [&] {
                if (settled())
                    loop.quit();
            },
            Qt::QueuedConnection);
    }
    // A server that asked for its kept port can still find it taken: something
    // may bind it between the check and the server's start (a server of the
    // same batch that asks for any port may be given it). It starts again on
    // any port, as when its port was taken at the check.
    // The place of the port a server asked for in its arguments, when it
    // asked for a given one and ended saying it cannot listen there; else -1.
    const auto lostPort = [](const Server* s) -> qsizetype {
        const qsizetype at = s->arguments.indexOf(QLatin1String("--port")) + 1;
        const bool lost = !s->ready && s->ended && at > 0 && at < s->arguments.size()
            && s->arguments.at(at) != QLatin1String("0")
            && QString::fromUtf8(s->seen).contains(QLatin1String("cannot listen on"));
        return lost ? at : -1;
    };
    for (bool moved = true; moved;) {
        if (!settled())
            loop.exec();
        moved = false;
        for (Server* s : batch) {
            const qsizetype port = deadline.isActive() ? lostPort(s) : -1;
            if (port < 0)
                continue;
            s->arguments[port] = QStringLiteral("0");
            portsTaken_.insert(s->name);
            s->seen.clear();
            s->ended = false;
            if (!launch(s))
                return false;
            moved = true;
        }
    }
    // A server that ended is the cause: the others may only have been still
    // starting when the wait stopped.
    auto cause = std::find_if(batch.begin(), batch.end(), [](const Server* s) { return !s->ready && s->ended; });
    if (cause == batch.end())
        cause = std::find_if(batch.begin(), batch.end(), [](const Server* s) { return !s->ready; });
    if (cause != batch.end()) {
        const Server* s = *cause;
        const QString output = QString::fromUtf8(s->seen).trimmed().right(2000);
        error_
            = QStringLiteral("%1 did not start%2; its output:\n%3")
                  .arg(s->name, s->ended ? QString() : QStringLiteral(" within the world's %1 ms").arg(startBoundMs_),
                      output.isEmpty() ? s->process.errorString() : output);
        return false;
    }
    return true;
}

QString World::url(const QString& name, int group) const
{
    for (const auto& s : servers_) {
        if (s->name == name)
            return s->match.captured(group);
    }
    return {};
}

bool World::start(int timeoutMs)
{
    const QDeadlineTimer end(timeoutMs);
    startBoundMs_ = timeoutMs;
    if (!QDir().mkpath(options_.runDir)) {
        error_ = QStringLiteral("cannot make %1").arg(options_.runDir);
        return false;
    }
    QHash<QString, QStringList> fundings;
    for (const Coin& coin : kCoins) {
        const QString address = demoAddress(coin.type);
        demoAddresses_.insert(QLatin1String(coin.name), address);
        if (coin.amount)
            fundings[QLatin1String(coin.name)] << QStringLiteral("--fund")
                                               << address + QLatin1Char('=') + QLatin1String(coin.amount);
    }
    const QString state = options_.stateDir;
    // The app keeps addresses of the world's servers (its pictures, avatars,
    // the wallet's chains and assets): with a state folder, every server
    // keeps its port from one run to the next, and takes a new one only when
    // its old one is taken. Worlds before this kept only the nodes' ports.
    const QString portsFile = state.isEmpty() ? QString() : QDir(state).filePath(QStringLiteral("ports.json"));
    QJsonObject keptPorts;
    if (!state.isEmpty()) {
        keptPorts = QJsonDocument::fromJson(readAll(QDir(state).filePath(QStringLiteral("node-ports.json")))).object();
        const QJsonObject all = QJsonDocument::fromJson(readAll(portsFile)).object();
        for (auto it = all.begin(); it != all.end(); ++it)
            keptPorts.insert(it.key(), it.value());
    }
    // The port a server asks for: its kept one while free, else any.
    const auto port = [&](const char* name) {
        const int kept = keptPorts.value(QLatin1String(name)).toInt();
        if (kept <= 0 || kept >= 65536)
            return QStringLiteral("0");
        if (isFree(quint16(kept)))
            return QString::number(kept);
        portsTaken_.insert(QLatin1String(name));
        return QStringLiteral("0");
    };
    const auto portOption = [&](const char* name) { return QStringList { QStringLiteral("--port"), port(name) }; };
    // A node's arguments: the demo wallet's funding, its port and, with a
    // state folder, where it keeps its chain (the fundings go only into a
    // chain begun anew): the wallet keeps its records and tokens from one run
    // to the next, and they hold only while the chains do.
    const auto node = [&](const char* name) {
        QStringList arguments = fundings.value(QLatin1String(name)) + portOption(name);
        static const QHash<QString, QString> kept { { QStringLiteral("evm"), QStringLiteral("evm-chain") },
            { QStringLiteral("solana"), QStringLiteral("solana-ledger.json") },
            { QStringLiteral("tron"), QStringLiteral("tron-ledger.json") },
            { QStringLiteral("sui"), QStringLiteral("sui-ledger.json") } };
        if (!state.isEmpty() && kept.contains(QLatin1String(name)))
            arguments << QStringLiteral("--state") << QDir(state).absoluteFilePath(kept.value(QLatin1String(name)));
        return arguments;
    };
    const QString http = QStringLiteral("(http://127\\.0\\.0\\.1:\\d+[^\\s]*)\\r?\\n");
    const auto at
        = [](const char* what) { return QString::fromLatin1(what) + QStringLiteral(" at (http://[^\\s]+)\\r?\\n"); };

    const QString worldFile = QDir(options_.runDir).filePath(QStringLiteral("demo-users.json"));
    if (!writeJson(worldFile, QJsonDocument::fromJson(kDemoWorld))) {
        error_ = QStringLiteral("cannot write %1").arg(worldFile);
        return false;
    }
    // New users of the app sign up with the IM server at their first login.
    QStringList httpArgs
        = portOption("imrest") + QStringList { QStringLiteral("--world"), worldFile, QStringLiteral("--sign-up") };
    if (!state.isEmpty())
        httpArgs << QStringLiteral("--state") << QDir(state).filePath(QStringLiteral("http.json"));
    if (options_.redPacketLifetime > 0)
        httpArgs << QStringLiteral("--red-packet-lifetime") << QString::number(options_.redPacketLifetime);

    // The media server: the conference server alone makes its rooms, with a key
    // the two share for this run.
    Server& janus = add(QStringLiteral("janus"), QStringLiteral("tolvana-fake-janus"), {},
        QStringLiteral("Janus at (ws://[^\\s]+)\\r?\\nJanus HTTP at (http://[^\\s]+)\\r?\\n"
                       "Janus admin at (http://[^\\s]+)\\r?\\n"));
    const QString mediaKey = QString::number(QRandomGenerator::system()->generate64(), 36);
    QProcessEnvironment mediaEnvironment = QProcessEnvironment::systemEnvironment();
    mediaEnvironment.insert(QStringLiteral("TOLVANA_JANUS_ADMIN_KEY"), mediaKey);
    janus.process.setProcessEnvironment(mediaEnvironment);
    // The conference server admits only joins with a token the meeting server
    // signed, with a secret the two share for this run.
    QProcessEnvironment conferenceEnvironment = mediaEnvironment;
    conferenceEnvironment.insert(QStringLiteral("TOLVANA_CONFERENCE_SECRET"),
        QString::number(QRandomGenerator::system()->generate64(), 36)
            + QString::number(QRandomGenerator::system()->generate64(), 36));
    QList<Server*> first {
        &add(QStringLiteral("geocoder"), QStringLiteral("tolvana-fake-geocoder"), portOption("geocoder"), http),
        &add(
            QStringLiteral("update"), QStringLiteral("tolvana-fake-update"), portOption("update"), at("update server")),
        &add(QStringLiteral("webapp"), QStringLiteral("tolvana-fake-kycpage"), portOption("webapp"), at("web app")),
        &add(QStringLiteral("dapppage"), QStringLiteral("tolvana-fake-dapppage"), portOption("dapppage"),
            at("dapp page")),
        &add(QStringLiteral("wcrelay"), QStringLiteral("tolvana-fake-wcrelay"), {},
            QStringLiteral("WalletConnect relay at (ws://[^\\s]+)\\r?\\n")),
        &add(QStringLiteral("tron"), QStringLiteral("tolvana-fake-tron"), node("tron"), at("Tron node")),
        &add(QStringLiteral("sui"), QStringLiteral("tolvana-fake-sui"), node("sui"), at("Sui node")),
        &add(QStringLiteral("bitcoin"), QStringLiteral("tolvana-fake-bitcoin"), node("bitcoin"),
            QStringLiteral("Bitcoin node at (http://[^\\s]+)\\r?\\nexplorer at (http://[^\\s]+)\\r?\\n")),
        &add(QStringLiteral("evm"), QStringLiteral("tolvana-fake-evmnode"), node("evm"),
            QStringLiteral("EVM node at (http://[^\\s]+)\\r?\\ntoken USDT at (0x[0-9a-fA-F]{40})\\r?\\n"
                           "bridge at (0x[0-9a-fA-F]{40})\\r?\\ntreasury at (0x[0-9a-fA-F]{40})\\r?\\n")),
        &add(QStringLiteral("solana"), QStringLiteral("tolvana-fake-solana"), node("solana"), at("Solana node")),
        &add(QStringLiteral("rtmp"), QStringLiteral("tolvana-fake-rtmp"), {},
            QStringLiteral(
                "RTMP at (rtmp://[^\\s]+)\\r?\\nHLS at (http://[^\\s]+)\\r?\\nNotices at (http://[^\\s]+)\\r?\\n")),
        &janus,
    };
    if (!startAll(first, end))
        return false;

    // These need addresses of the first ones.
    // Account calls need the token of a login, as the operator's server wants.
    QStringList financeArgs = portOption("finance")
        + QStringList { QStringLiteral("--code"), QStringLiteral("123456"), QStringLiteral("--kyc-page"),
              url(QStringLiteral("webapp")), QStringLiteral("--require-token") };
    if (!state.isEmpty())
        financeArgs << QStringLiteral("--state") << QDir(state).filePath(QStringLiteral("finance.json"));
    if (options_.remittanceStepMs > 0)
        financeArgs << QStringLiteral("--remittance-step") << QString::number(options_.remittanceStepMs);
    // The demo user has money to pay the shop and send remittances with.
    for (const char* currency : { "USDT", "USD" })
        financeArgs << QStringLiteral("--balance")
                    << QStringLiteral("%1=%2:%3")
                           .arg(QLatin1String(kDemoEmail), QLatin1String(currency), QStringLiteral("5000"));
    const QStringList walletArgs = portOption("wallet")
        + QStringList { QStringLiteral("--rpc"), url(QStringLiteral("evm")), QStringLiteral("--token"),
              url(QStringLiteral("evm"), 2), QStringLiteral("--tron"), url(QStringLiteral("tron")),
              QStringLiteral("--solana"), url(QStringLiteral("solana")), QStringLiteral("--sui"),
              url(QStringLiteral("sui")) };
    Server& wallet
        = add(QStringLiteral("wallet"), QStringLiteral("tolvana-fake-wallet"), walletArgs, at("wallet back end"));
    // The conference server tells each participant where its media goes: the media server's rooms.
    Server& conference = add(QStringLiteral("conference"), QStringLiteral("tolvana-fake-conference"),
        { port("conference"), QStringLiteral("--media"), url(QStringLiteral("janus")), QStringLiteral("--media-api"),
            url(QStringLiteral("janus"), 2), QStringLiteral("--media-admin"), url(QStringLiteral("janus"), 3) },
        http);
    conference.process.setProcessEnvironment(conferenceEnvironment);
    // The bridge's one route is a swap on the local EVM network, named as the
    // wallet back end's chain table names it (the bridge finds a network that
    // is not a public one by its name), paid out on that node.
    const QString localEvm = fakewallet::FakeWalletBackend::kLocalEvmName.toUpper();
    const QStringList bridgeArgs { port("bridge"), localEvm, localEvm, url(QStringLiteral("evm"), 3),
        QStringLiteral("--token"), url(QStringLiteral("evm"), 2), QStringLiteral("--rpc"), url(QStringLiteral("evm")),
        QStringLiteral("--treasury"), url(QStringLiteral("evm"), 4) };
    const QList<Server*> second {
        &add(QStringLiteral("bridge"), QStringLiteral("tolvana-fake-bridge"), bridgeArgs, http),
        &conference,
        &add(QStringLiteral("finance"), QStringLiteral("tolvana-fake-finance"), financeArgs, at("finance API")),
        &wallet,
    };
    // The app's signing secret, kept out of the process list.
    QProcessEnvironment walletEnvironment = QProcessEnvironment::systemEnvironment();
    walletEnvironment.insert(QStringLiteral("TOLVANA_WALLET_SIGN_SECRET"),
        Config::instance().string(QStringLiteral("wallet.backend.signSecret")));
    wallet.process.setProcessEnvironment(walletEnvironment);
    if (!startAll(second, end))
        return false;
    // Red packets are paid and claimed in the finance API's accounts.
    httpArgs << QStringLiteral("--finance") << url(QStringLiteral("finance"));
    // A live voice room's stream is the mix of its speakers, pushed by the
    // conference server; the live server tells the meeting server of each push
    // that ends.
    Server& meeting = add(QStringLiteral("meeting"), QStringLiteral("tolvana-fake-meeting"),
        { port("meeting"), url(QStringLiteral("rtmp"), 2), url(QStringLiteral("rtmp"), 1),
            url(QStringLiteral("conference")), url(QStringLiteral("rtmp"), 3) },
        http);
    meeting.process.setProcessEnvironment(conferenceEnvironment);
    if (!startAll(
            { &add(QStringLiteral("imrest"), QStringLiteral("tolvana-fake-http"), httpArgs, http), &meeting }, end))
        return false;
    // Friend requests and groups are kept by the IM REST fake; the IM server tells the users of them.
    // Its addresses: its own, its port, and that of the controls tests use (ImServerControls.h).
    if (!startAll({ &add(QStringLiteral("im"), QStringLiteral("tolvana-fake-imserver"),
                      { port("im"), QStringLiteral("--directory"), url(QStringLiteral("imrest")) },
                      QStringLiteral(
                          "listening on (127\\.0\\.0\\.1:(\\d+))\\r?\\n[^\\n]*controls at (http://[^\\s]+)\\r?\\n")) },
            end))
        return false;
    if (!portsFile.isEmpty() && !keepPorts(portsFile))
        return false;
    if (!writeChainAssets() || !writeFiles())
        return false;
    return true;
}

bool World::keepPorts(const QString& file)
{
    QJsonObject ports;
    for (const auto& s : servers_) {
        const QString address = s->match.captured(1);
        const int port = QUrl(address).port() > 0 ? QUrl(address).port() : address.section(u':', -1).toInt();
        if (port > 0)
            ports.insert(s->name, port);
    }
    if (!writeJson(file, QJsonDocument(ports))) {
        error_ = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    return true;
}

bool World::writeChainAssets()
{
    const QString evm = url(QStringLiteral("evm"));
    // Nothing serves the pictures locally: their addresses answer 404 and the app shows its placeholders.
    const QString pictures = url(QStringLiteral("wallet")) + QStringLiteral("/static");
    const auto chain = [&](const QString& name, int family, const QString& rpc, const QString& symbol, int decimals,
                           const QString& networkId, const QString& network) {
        const QString tag = symbol.toLower();
        return QJsonObject { { "name", name }, { "rpcURL", rpc }, { "chainId", family }, { "symbol", symbol },
            { "scanURL", url(QStringLiteral("webapp")) + QStringLiteral("/scan/") + tag },
            { "icon", pictures + QStringLiteral("/chain/") + tag + QStringLiteral(".png") },
            { "bip44Path", pathOf(family) }, { "network", network }, { "decimals", decimals },
            { "iconURL", pictures + QStringLiteral("/token/") + tag + QStringLiteral("/$address.png") },
            { "networkId", networkId } };
    };
    const QString evmId = QString::number(evmnode::AnvilNode::kChainId);
    // Both EVM networks are the one local node, so the wallet's transfers and the bridge have a chain each way.
    const QJsonArray chains {
        chain(QStringLiteral("Ethereum"), wc::coin::Ethereum, evm, QStringLiteral("ETH"), 18, evmId,
            QStringLiteral("evm")),
        chain(QStringLiteral("BNB Smart Chain"), wc::coin::Ethereum, evm, QStringLiteral("BNB"), 18, evmId,
            QStringLiteral("evm")),
        chain(QStringLiteral("TRON"), wc::coin::Tron, url(QStringLiteral("tron")), QStringLiteral("TRX"), 6,
            QStringLiteral("728126428"), QStringLiteral("tron")),
        chain(QStringLiteral("Solana"), wc::coin::Solana, url(QStringLiteral("solana")), QStringLiteral("SOL"), 9,
            QStringLiteral("101"), QStringLiteral("solana")),
        chain(QStringLiteral("Sui"), wc::coin::Sui, url(QStringLiteral("sui")), QStringLiteral("SUI"), 9,
            QStringLiteral("1"), QStringLiteral("sui")),
        chain(QStringLiteral("Bitcoin"), wc::coin::Bitcoin, url(QStringLiteral("bitcoin")), QStringLiteral("BTC"), 8,
            QStringLiteral("0"), QStringLiteral("bitcoin")),
    };
    // Release and debug builds read their own folder.
    for (const char* folder : { "json", "debug_json" }) {
        const QString dir
            = QDir(options_.runDir).filePath(QStringLiteral("assets/%1/chain").arg(QLatin1String(folder)));
        if (!QDir().mkpath(dir)
            || !writeJson(QDir(dir).filePath(QStringLiteral("chain.json")), QJsonDocument(chains))) {
            error_ = QStringLiteral("cannot write the chain list under %1").arg(dir);
            return false;
        }
    }
    return true;
}

QJsonObject World::config() const
{
    const QString imRest = url(QStringLiteral("imrest"));
    const QString finance = url(QStringLiteral("finance"));
    const QString webApp = url(QStringLiteral("webapp"));
    const QString wallet = url(QStringLiteral("wallet"));
    const QString geocoder = url(QStringLiteral("geocoder"));
    const QString maps = QUrl(geocoder).adjusted(QUrl::RemovePath).toString();
    const QString conference = url(QStringLiteral("conference"));
    const QString kycReturn = webApp + QStringLiteral("/#/card/Kyc");
    QJsonObject config {
        { "im.host", "127.0.0.1" },
        { "im.port", url(QStringLiteral("im"), 2).toInt() },
        { "im.ssl", false },
        { "imrest.baseUrl", imRest },
        { "account.baseUrl", finance },
        { "finance.apiBaseUrl", finance },
        { "finance.webAppHost", webApp },
        { "shop.apiBaseUrl", finance },
        { "shell.kyc.defaultCallbackUrl", kycReturn },
        { "startup.kycCallbackUrl", kycReturn },
        { "app.downloadPage", webApp + QStringLiteral("/download") },
        { "update.versionUrl", url(QStringLiteral("update")) },
        { "app.projectWebsite", webApp + QLatin1String(fakekyc::kSitePath) },
        { "companions.downloadPageUrl", webApp + QStringLiteral("/download") },
        // The help-desk page, with the web app's stand-in of the vendor's chat widget.
        { "helpDesk.baseUrl", webApp + QStringLiteral("/help/") },
        { "helpDesk.snippetUrl", webApp + QLatin1String(fakekyc::kHelpDeskWidgetPath) },
        { "helpDesk.widgetKey", fakekyc::kHelpDeskWidgetKey },
        { "helpDesk.commandFunction", fakekyc::kHelpDeskCommand },
        { "wallet.helpCenterUrl", webApp + QStringLiteral("/help-center") },
        // Names under the loopback domain: the web3 host is only ever shown.
        { "kit.serverDomain", "localhost" },
        { "wallet.backend.testBaseUrl", wallet },
        { "wallet.backend.releaseBaseUrl", wallet },
        { "wallet.identiconBaseUrl", wallet + QStringLiteral("/identicon") },
        { "wallet.bitcoin.explorerBaseUrl", url(QStringLiteral("bitcoin"), 2) },
        { "wallet.bridge.host", url(QStringLiteral("bridge")) },
        // Dapps on other devices reach the wallet through the loopback relay.
        { "walletConnect.relayUrl", url(QStringLiteral("wcrelay")) },
        { "walletConnect.projectId", "loopback" },
        // Switched off in the app; pointed here all the same.
        { "wallet.lifi.host", url(QStringLiteral("bridge")) },
        { "wallet.web.url", webApp },
        // The browser's translator: the wallet back end's stand-in.
        { "wallet.browser.translateServiceUrl", wallet },
        // The wallet reads its assets by their path in its package ("assets/json/chain/chain.json").
        { "wallet.assetDir", QDir(options_.runDir).absolutePath() },
        { "maps.geocoder.url", geocoder },
        { "maps.position.latitude", 39.908823 },
        { "maps.position.longitude", 116.397470 },
        { "maps.staticMapBase", maps + QStringLiteral("/staticmap") },
        { "maps.errorCodePage", maps + QStringLiteral("/errorcode") },
        { "maps.navi.tencentWebBase", maps + QStringLiteral("/navi/a") },
        { "maps.navi.baiduWebBase", maps + QStringLiteral("/navi/b") },
        { "maps.navi.gaodeWebBase", maps + QStringLiteral("/navi/c") },
        { "meeting.apiBaseUrl", url(QStringLiteral("meeting")) },
        { "meeting.imOrigin", imRest },
        { "live.cleartextHlsHosts", QJsonArray { "127.0.0.1" } },
        { "conference.serverUrl", conference },
        { "conference.xmppHost", QUrl(conference).authority() },
        { "conference.domain", "127.0.0.1" },
        { "conference.mucDomain", "conference.localhost" },
        { "conference.stunHost", "127.0.0.1" },
        { "conference.whiteboardUrl", conference + QStringLiteral("/whiteboard") },
    };
    // The browser's search engines: a new tab and a typed search open the web
    // app's stand-in of each.
    for (const char* engine : { "google", "yahoo", "bing", "duckduckgo", "ecosia" }) {
        const QString key = QStringLiteral("browser.search.") + QLatin1String(engine);
        const QString home = webApp + QStringLiteral("/search/") + QLatin1String(engine) + QLatin1Char('/');
        config.insert(key + QStringLiteral(".url"), home);
        config.insert(key + QStringLiteral(".searchUrl"), home + QStringLiteral("?q="));
    }
    // The participants' media uses the address the media server uses, in a
    // network that has one of its own for it; else every interface's.
    const QString iceAddress = ownnetwork::iceAddressHere();
    if (!iceAddress.isEmpty())
        config.insert(QStringLiteral("media.iceAddresses"), QJsonArray { iceAddress });
    return config;
}

bool World::writeFiles()
{
    QJsonObject servers;
    for (const auto& s : servers_) {
        QJsonArray addresses;
        for (int group = 1; group <= s->match.lastCapturedIndex(); ++group)
            addresses.append(s->match.captured(group));
        QJsonObject server { { "addresses", addresses }, { "log", s->log.fileName() } };
        if (portsTaken_.contains(s->name))
            server.insert("keptPortTaken", true);
        servers.insert(s->name, server);
    }
    const QJsonObject manifest { { "servers", servers },
        { "demoWallet", QJsonObject { { "mnemonic", demoMnemonic() }, { "addresses", demoAddresses_ } } } };
    if (!writeJson(configPath(), QJsonDocument(config())) || !writeJson(manifestPath(), QJsonDocument(manifest))) {
        error_ = QStringLiteral("cannot write the configuration in %1").arg(options_.runDir);
        return false;
    }
    return true;
}

void World::stop()
{
    stopping_ = true;
    // All asked at once, so that the nodes stop side by side.
    for (const auto& s : servers_) {
        if (s->process.state() != QProcess::NotRunning)
            s->process.terminate();
    }
    for (const auto& s : servers_)
        endProcess(s->process);
}

} // namespace world
