#include "JanusServer.h"

#include "LoopbackTools.h"
#include "OwnNetwork.h"
#include "harness/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

namespace janusserver {
namespace {

const QString kLibraries = QStringLiteral("/usr/lib/x86_64-linux-gnu/janus");
constexpr int kStartTimeoutMs = 5000;
constexpr int kRequestTimeoutMs = 5000;
// How long it may take to answer after it started.
constexpr int kReadyTimeoutMs = 20000;

QString janusBinary()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("janus"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("janus"), { QStringLiteral("/usr/bin") });
    return found;
}

bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

QString transaction()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

JanusServer::JanusServer()
    : adminKey_(QString::number(QRandomGenerator::system()->generate64(), 36))
{
}

JanusServer::~JanusServer()
{
    stop();
}

bool JanusServer::isAvailable(QString* why)
{
    if (janusBinary().isEmpty()) {
        if (why)
            *why = QStringLiteral("janus is not installed (scripts/install-deps installs it)");
        return false;
    }
    for (const char* plugin : { "plugins/libjanus_audiobridge.so", "plugins/libjanus_videoroom.so",
             "transports/libjanus_http.so", "transports/libjanus_websockets.so" }) {
        if (!QFileInfo::exists(kLibraries + QLatin1Char('/') + QLatin1String(plugin))) {
            if (why)
                *why = QStringLiteral("Janus's %1 is missing").arg(QLatin1String(plugin));
            return false;
        }
    }
    return true;
}

bool JanusServer::start(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    QString why;
    if (!isAvailable(&why))
        return fail(why);
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString root = dir_.path();
    const QString iceAddress = iceAddress_ ? *iceAddress_ : ownnetwork::iceAddressHere();
    // Every plug-in, transport, logger and event handler but the ones used is
    // left out: fewer threads, a faster start, nothing listening elsewhere.
    QStringList plugins;
    QStringList transports;
    for (const QFileInfo& f : QDir(kLibraries + QStringLiteral("/plugins")).entryInfoList({ QStringLiteral("*.so") }))
        if (!f.fileName().contains(QLatin1String("audiobridge")) && !f.fileName().contains(QLatin1String("videoroom")))
            plugins << f.fileName();
    for (const QFileInfo& f :
        QDir(kLibraries + QStringLiteral("/transports")).entryInfoList({ QStringLiteral("*.so") }))
        if (!f.fileName().contains(QLatin1String("http")) && !f.fileName().contains(QLatin1String("websockets")))
            transports << f.fileName();
    const QString core
        = QStringLiteral(R"(general: {
    configs_folder = "%1"
    plugins_folder = "%2/plugins"
    transports_folder = "%2/transports"
    events_folder = "%2/events"
    loggers_folder = "%2/loggers"
    debug_level = 4
    debug_timestamps = true
%5
    # Named, so that Janus does not look for its address by reaching out.
    interface = "127.0.0.1"
    session_timeout = 60
}
media: {
}
nat: {
%6}
plugins: {
    disable = "%3"
}
transports: {
    disable = "%4"
}
loggers: {
    disable = "libjanus_jsonlog.so"
}
events: {
    broadcast = false
}
)")
              .arg(root, kLibraries, plugins.join(QLatin1Char(',')), transports.join(QLatin1Char(',')),
                  // Tokens are added through the admin API, which takes the admin key.
                  tokensRequired_ ? QStringLiteral("    token_auth = true\n    admin_secret = \"%1\"").arg(adminKey_)
                                  : QString(),
                  // Candidates only on that address: none on the machine's others.
                  iceAddress.isEmpty() ? QString() : QStringLiteral("    ice_enforce_list = \"%1\"\n").arg(iceAddress));
    // Rooms are made, and media forwarded, only with the operator's key; the
    // bridge's plain-RTP side binds on loopback, named so that it does not
    // look for an address by reaching out.
    const QString bridge = QStringLiteral(
        "general: {\n    admin_key = \"%1\"\n    lock_rtp_forward = true\n    local_ip = \"127.0.0.1\"\n}\n")
                               .arg(adminKey_);
    const QString videoRoom
        = QStringLiteral("general: {\n    admin_key = \"%1\"\n    lock_rtp_forward = true\n}\n").arg(adminKey_);
    if (!writeText(root + QStringLiteral("/janus.jcfg"), core)
        || !writeText(root + QStringLiteral("/janus.plugin.audiobridge.jcfg"), bridge)
        || !writeText(root + QStringLiteral("/janus.plugin.videoroom.jcfg"), videoRoom))
        return fail(QStringLiteral("cannot write Janus's configuration in ") + root);

    // A port may be taken between the probe and Janus's bind: try a few
    // pairs. Started again, it first takes the address its users know.
    const bool again = httpPort_ && wsPort_ && (adminPort_ || !tokensRequired_);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!again || attempt > 0) {
            httpPort_ = loopback::freePort();
            wsPort_ = loopback::freePort();
            adminPort_ = tokensRequired_ ? loopback::freePort() : 0;
        }
        if (!httpPort_ || !wsPort_ || httpPort_ == wsPort_
            || (tokensRequired_ && (!adminPort_ || adminPort_ == httpPort_ || adminPort_ == wsPort_)))
            continue;
        const QString http = QStringLiteral(R"(general: {
    json = "compact"
    base_path = "/janus"
    http = true
    port = %1
    ip = "127.0.0.1"
    https = false
}
admin: {
%2
}
)")
                                 .arg(httpPort_)
                                 .arg(tokensRequired_ ? QStringLiteral("    admin_base_path = \"/admin\"\n"
                                                                       "    admin_http = true\n    admin_port = %1\n"
                                                                       "    admin_ip = \"127.0.0.1\"\n"
                                                                       "    admin_https = false")
                                                            .arg(adminPort_)
                                                      : QStringLiteral("    admin_http = false"));
        const QString ws = QStringLiteral(R"(general: {
    json = "compact"
    ws = true
    ws_port = %1
    ws_ip = "127.0.0.1"
    wss = false
}
admin: {
    admin_ws = false
}
)")
                               .arg(wsPort_);
        if (!writeText(root + QStringLiteral("/janus.transport.http.jcfg"), http)
            || !writeText(root + QStringLiteral("/janus.transport.websockets.jcfg"), ws))
            return fail(QStringLiteral("cannot write Janus's transports in ") + root);

        output_.clear();
        janus_ = std::make_unique<QProcess>();
        janus_->setProcessChannelMode(QProcess::MergedChannels);
        janus_->setProgram(janusBinary());
        // The bridge's forwards send from loopback (see LoopbackSend.cpp).
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString preloaded = environment.value(QStringLiteral("LD_PRELOAD"));
        environment.insert(QStringLiteral("LD_PRELOAD"),
            testpaths::inBuild(QStringLiteral("bin/" TOLVANA_JANUS_LOOPBACK_SEND))
                + (preloaded.isEmpty() ? QString() : QLatin1Char(':') + preloaded));
        janus_->setProcessEnvironment(environment);
        // Its log goes to a file: nothing fills a pipe nobody reads.
        janus_->setArguments({ QStringLiteral("-F"), root, QStringLiteral("-C"), root + QStringLiteral("/janus.jcfg"),
            QStringLiteral("-N"), QStringLiteral("-o"), QStringLiteral("-L"), root + QStringLiteral("/janus.log") });
        janus_->start();
        if (!janus_->waitForStarted(kStartTimeoutMs))
            return fail(QStringLiteral("janus did not start: ") + janus_->errorString());
        // On a busy machine its admin API may take connections a while
        // before it answers: the operator's token is asked for again until then.
        const QDeadlineTimer deadline(kReadyTimeoutMs);
        QString tokenRefused;
        while (!deadline.hasExpired() && janus_->state() == QProcess::Running) {
            if (loopback::accepts(httpPort_) && loopback::accepts(wsPort_)
                && (!tokensRequired_ || loopback::accepts(adminPort_))) {
                // The operator's own token, for its rooms and forwarders.
                if (!tokensRequired_ || allowToken(adminUrl(), adminKey_, adminKey_, true, &tokenRefused))
                    return true;
            }
            janus_->waitForFinished(10);
        }
        const QString out = output();
        janus_->kill();
        janus_->waitForFinished(2000);
        janus_.reset();
        why = tokenRefused.isEmpty() ? QStringLiteral("janus did not come up: ") + out
                                     : QStringLiteral("janus did not take the operator's token: ") + tokenRefused;
    }
    return fail(why);
}

void JanusServer::stop()
{
    if (!janus_)
        return;
    loopback::stop(*janus_);
    output();
    janus_.reset();
}

bool JanusServer::isRunning() const
{
    return janus_ && janus_->state() == QProcess::Running;
}

qint64 JanusServer::processId() const
{
    return isRunning() ? janus_->processId() : 0;
}

QString JanusServer::httpUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/janus").arg(httpPort_);
}

QString JanusServer::webSocketUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(wsPort_);
}

QString JanusServer::adminUrl() const
{
    return tokensRequired_ ? QStringLiteral("http://127.0.0.1:%1/admin").arg(adminPort_) : QString();
}

QString JanusServer::output() const
{
    if (janus_)
        output_ += janus_->readAll();
    QFile log(dir_.path() + QStringLiteral("/janus.log"));
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    return QString::fromLocal8Bit(output_ + logged);
}

std::optional<QJsonObject> postJanus(const QString& address, QJsonObject request, QString* why)
{
    auto fail = [&](const QString& text) -> std::optional<QJsonObject> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!request.contains(QLatin1String("transaction")))
        request.insert(QStringLiteral("transaction"), transaction());
    const std::optional<QByteArray> content
        = loopback::post(QUrl(address), QJsonDocument(request).toJson(QJsonDocument::Compact), kRequestTimeoutMs, why);
    if (!content)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*content);
    if (!doc.isObject())
        return fail(QStringLiteral("an answer from Janus that is not JSON"));
    const QJsonObject reply = doc.object();
    if (reply.value(QLatin1String("janus")).toString() == QLatin1String("error"))
        return fail(
            QStringLiteral("Janus: ") + reply.value(QLatin1String("error")).toObject().value("reason").toString());
    return reply;
}

bool allowToken(const QString& adminUrl, const QString& adminKey, const QString& token, bool allowed, QString* why)
{
    QJsonObject request { { QStringLiteral("janus"),
                              allowed ? QStringLiteral("add_token") : QStringLiteral("remove_token") },
        { QStringLiteral("token"), token }, { QStringLiteral("admin_secret"), adminKey } };
    if (allowed)
        request.insert(QStringLiteral("plugins"),
            QJsonArray { QStringLiteral("janus.plugin.audiobridge"), QStringLiteral("janus.plugin.videoroom") });
    return postJanus(adminUrl, request, why).has_value();
}

JanusAdmin::JanusAdmin(QString httpUrl, qint64 session, qint64 handle, QString token)
    : httpUrl_(std::move(httpUrl))
    , token_(std::move(token))
    , session_(session)
    , handle_(handle)
{
}

std::optional<JanusAdmin> JanusAdmin::attach(
    const QString& httpUrl, const QString& plugin, QString* why, const QString& token)
{
    QJsonObject create { { QStringLiteral("janus"), QStringLiteral("create") } };
    if (!token.isEmpty())
        create.insert(QStringLiteral("token"), token);
    const auto created = postJanus(httpUrl, create, why);
    if (!created)
        return std::nullopt;
    const qint64 session = created->value("data").toObject().value("id").toInteger();
    const QString sessionUrl = httpUrl + QLatin1Char('/') + QString::number(session);
    QJsonObject attach { { QStringLiteral("janus"), QStringLiteral("attach") }, { QStringLiteral("plugin"), plugin } };
    if (!token.isEmpty())
        attach.insert(QStringLiteral("token"), token);
    const auto attached = postJanus(sessionUrl, attach, why);
    if (!attached)
        return std::nullopt;
    return JanusAdmin(httpUrl, session, attached->value("data").toObject().value("id").toInteger(), token);
}

std::optional<QJsonObject> JanusAdmin::request(const QJsonObject& body, QString* why) const
{
    QJsonObject message { { QStringLiteral("janus"), QStringLiteral("message") }, { QStringLiteral("body"), body } };
    if (!token_.isEmpty())
        message.insert(QStringLiteral("token"), token_);
    const auto reply = postJanus(QStringLiteral("%1/%2/%3").arg(httpUrl_).arg(session_).arg(handle_), message, why);
    if (!reply)
        return std::nullopt;
    return reply->value("plugindata").toObject().value("data").toObject();
}

void JanusAdmin::detach()
{
    QJsonObject destroy { { QStringLiteral("janus"), QStringLiteral("destroy") } };
    if (!token_.isEmpty())
        destroy.insert(QStringLiteral("token"), token_);
    if (session_)
        postJanus(QStringLiteral("%1/%2").arg(httpUrl_).arg(session_), destroy);
    session_ = 0;
}

namespace {

// Makes a room of `plugin` ("audiobridge", "videoroom") from its create request.
bool createRoom(const QString& httpUrl, const QString& plugin, QJsonObject create, const QString& pin,
    const QString& secret, QString* why)
{
    // The operator's key is its token too, where the server asks for one.
    auto admin = JanusAdmin::attach(
        httpUrl, QStringLiteral("janus.plugin.") + plugin, why, create.value(QLatin1String("admin_key")).toString());
    if (!admin)
        return false;
    create.insert(QStringLiteral("request"), QStringLiteral("create"));
    // Nobody finds the room by listing: only who is told its id.
    create.insert(QStringLiteral("is_private"), true);
    if (!pin.isEmpty())
        create.insert(QStringLiteral("pin"), pin);
    if (!secret.isEmpty())
        create.insert(QStringLiteral("secret"), secret);
    const auto created = admin->request(create, why);
    admin->detach();
    if (created && created->value(plugin).toString() == QLatin1String("created"))
        return true;
    if (created && why)
        *why = QStringLiteral("the room was not made: ") + created->value(QLatin1String("error")).toString();
    return false;
}

} // namespace

bool createAudioRoom(const QString& httpUrl, const QString& adminKey, qint64 room, const QString& pin,
    const QString& secret, QString* why)
{
    return createRoom(httpUrl, QStringLiteral("audiobridge"),
        { { QStringLiteral("room"), room }, { QStringLiteral("admin_key"), adminKey },
            { QStringLiteral("sampling_rate"), 48000 }, { QStringLiteral("audiolevel_event"), true },
            // Who talks is decided over half a second of packets.
            { QStringLiteral("audio_active_packets"), 25 } },
        pin, secret, why);
}

bool createVideoRoom(const QString& httpUrl, const QString& adminKey, qint64 room, const QString& pin,
    const QString& secret, QString* why)
{
    // Each participant publishes one VP8 picture; the watcher every
    // participant keeps in the room counts as a publisher too. Subscriptions
    // name the watcher they belong to, so that a kick of it ends them too.
    return createRoom(httpUrl, QStringLiteral("videoroom"),
        { { QStringLiteral("room"), room }, { QStringLiteral("admin_key"), adminKey },
            { QStringLiteral("publishers"), 64 }, { QStringLiteral("videocodec"), QStringLiteral("vp8") },
            { QStringLiteral("bitrate"), 1000000 }, { QStringLiteral("require_pvtid"), true } },
        pin, secret, why);
}

} // namespace janusserver
