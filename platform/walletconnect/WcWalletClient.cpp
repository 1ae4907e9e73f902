#include "WcWalletClient.h"

#include "WcCrypto.h"
#include "os/Clock.h"
#include "os/Keychain.h"
#include "os/WebSocket.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <stdexcept>

namespace wc {

namespace {

constexpr qint64 kSessionSeconds = 7 * 24 * 3600;
constexpr int kRelayTimeoutMs = 15000;

// Tags of the sign protocol's messages, for the relay.
enum Tag {
    proposeResponse = 1101,
    proposeReject = 1120,
    settleRequest = 1102,
    requestResponse = 1109,
    deleteRequest = 1112,
    deleteResponse = 1113,
    genericResponse = 1115,
};

qint64 now()
{
    return Clock::current().nowMs() / 1000;
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

struct PairingUri {
    QString topic;
    QByteArray symKey;
    qint64 expiry = 0;
};

// "wc:<topic>@2?symKey=<hex>&relay-protocol=irn&expiryTimestamp=<seconds>"; throws for anything else.
PairingUri parsePairingUri(QString uri)
{
    uri = uri.trimmed();
    const qsizetype at = uri.indexOf(QLatin1Char('@'));
    const qsizetype question = uri.indexOf(QLatin1Char('?'));
    if (!uri.startsWith(QLatin1String("wc:")) || at < 0 || question < at || uri.mid(at + 1, question - at - 1) != "2")
        throw std::runtime_error("not a version 2 pairing uri");
    PairingUri out;
    out.topic = uri.mid(3, at - 3);
    const QUrlQuery query(uri.mid(question + 1));
    out.symKey = QByteArray::fromHex(query.queryItemValue(QStringLiteral("symKey")).toLatin1());
    if (out.topic.isEmpty() || out.symKey.size() != 32)
        throw std::runtime_error("pairing uri without topic or key");
    if (query.hasQueryItem(QStringLiteral("relay-protocol"))
        && query.queryItemValue(QStringLiteral("relay-protocol")) != QLatin1String("irn"))
        throw std::runtime_error("unknown relay protocol");
    out.expiry = query.hasQueryItem(QStringLiteral("expiryTimestamp"))
        ? query.queryItemValue(QStringLiteral("expiryTimestamp")).toLongLong()
        : now() + 300;
    if (out.expiry <= now())
        throw std::runtime_error("pairing uri expired");
    return out;
}

// A relay reply, handed over by signal so that a coroutine can wait for it.
// It has no parent and is deleted by the coroutine that waits on it: the answer
// reaches that coroutine through the event loop, also when the client is gone
// by then, so that the coroutine ends instead of waiting for ever.
class Waiter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void done(const QJsonObject& reply);
};

} // namespace

WalletClient::WalletClient(QString projectId, Metadata metadata, QUrl relayUrl, QString store, QObject* parent)
    : QObject(parent)
    , projectId_(std::move(projectId))
    , metadata_(std::move(metadata))
    , relayUrl_(std::move(relayUrl))
    , store_(std::move(store))
{
    qRegisterMetaType<wc::Proposal>();
    qRegisterMetaType<wc::ErrorReason>();
    qRegisterMetaType<wc::Session>();
    qRegisterMetaType<wc::SessionRequest>();
    load();
}

WalletClient::~WalletClient()
{
    for (const quint64 timer : std::as_const(proposalTimers_))
        Clock::current().cancel(timer);
    if (socket_) {
        socket_->disconnect();
        socket_->abort();
    }
    const QJsonObject gone { { "error", "the client went away" } };
    if (const auto opening = std::exchange(opening_, {}))
        opening(gone);
    for (const auto& answer : std::exchange(waiting_, {}))
        answer(gone);
}

void WalletClient::load()
{
    const std::optional<QString> stored = Keychain::standard().get(store_);
    if (!stored)
        return;
    const QJsonObject json = QJsonDocument::fromJson(stored->toUtf8()).object();
    const QJsonObject keys = json.value("symKeys").toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        symKeys_.insert(it.key(), QByteArray::fromHex(it->toString().toLatin1()));
    const QJsonObject privates = json.value("privateKeys").toObject();
    for (auto it = privates.begin(); it != privates.end(); ++it)
        privateKeys_.insert(it.key(), QByteArray::fromHex(it->toString().toLatin1()));
    for (const QJsonValue& v : json.value("pairings").toArray()) {
        const QJsonObject p = v.toObject();
        Pairing pairing { p.value("topic").toString(), p.value("expiry").toInteger(), QStringLiteral("irn"),
            p.value("active").toBool(), std::nullopt, std::nullopt };
        if (p.value("peerMetadata").isObject())
            pairing.peerMetadata = Metadata::fromJson(p.value("peerMetadata").toObject());
        if (pairing.expiry > now())
            pairings_.insert(pairing.topic, pairing);
    }
    for (const QJsonValue& v : json.value("sessions").toArray()) {
        const Session s = Session::fromJson(v.toObject());
        if (s.expiry > now())
            sessions_.insert(s.topic, s);
    }
}

void WalletClient::save() const
{
    QJsonObject keys;
    for (auto it = symKeys_.begin(); it != symKeys_.end(); ++it)
        keys.insert(it.key(), QString::fromLatin1(it->toHex()));
    QJsonObject privates;
    for (auto it = privateKeys_.begin(); it != privateKeys_.end(); ++it)
        privates.insert(it.key(), QString::fromLatin1(it->toHex()));
    QJsonArray pairings;
    for (const Pairing& p : pairings_)
        pairings.append(p.toJson());
    QJsonArray sessions;
    for (const Session& s : sessions_)
        sessions.append(s.toJson());
    Keychain::standard().set(store_,
        compact(
            { { "symKeys", keys }, { "privateKeys", privates }, { "pairings", pairings }, { "sessions", sessions } }));
}

QCoro::Task<void> WalletClient::init()
{
    if (socket_ && socket_->state() == WebSocket::State::Connected)
        co_return;
    QPointer<WalletClient> self(this);
    co_await openSocket();
    if (!self)
        throw std::runtime_error("the client went away");
    for (const QString& topic : self->symKeys_.keys()) {
        co_await self->subscribe(topic);
        if (!self)
            throw std::runtime_error("the client went away");
    }
}

QCoro::Task<void> WalletClient::openSocket()
{
    if (!relayUrl_.isValid() || relayUrl_.isEmpty())
        throw std::runtime_error("no WalletConnect relay configured");
    QUrl url = relayUrl_;
    QUrlQuery query(url);
    const QString audience = relayUrl_.toString(QUrl::RemoveQuery);
    query.addQueryItem(QStringLiteral("auth"), relayAuthToken(randomBytes(32), audience, now(), 24 * 3600));
    query.addQueryItem(QStringLiteral("projectId"), projectId_);
    url.setQuery(query);
    auto* socket = new WebSocket(this);
    socket_ = socket;
    connect(socket, &WebSocket::textMessageReceived, this, &WalletClient::onRelayText);
    QPointer<WalletClient> self(this);
    auto* waiter = new Waiter;
    opening_ = [waiter](const QJsonObject& result) { emit waiter->done(result); };
    connect(socket, &WebSocket::connected, waiter, [waiter] { emit waiter->done({ { "ok", true } }); });
    connect(socket, &WebSocket::errorOccurred, waiter,
        [waiter, socket](WebSocket::Error) { emit waiter->done({ { "error", socket->errorString() } }); });
    socket->open(url);
    const QJsonObject result = co_await qCoro(waiter, &Waiter::done);
    waiter->deleteLater();
    if (!self)
        throw std::runtime_error("the client went away");
    opening_ = {};
    if (!result.value("ok").toBool())
        throw std::runtime_error("relay unreachable: " + result.value("error").toString().toStdString());
}

QCoro::Task<QJsonValue> WalletClient::relayCall(QString method, QJsonObject params)
{
    if (!socket_ || socket_->state() != WebSocket::State::Connected)
        throw std::runtime_error("relay not connected");
    const qint64 id = QDateTime::currentMSecsSinceEpoch() * 1000 + (nextId_++ % 1000);
    auto* waiter = new Waiter;
    waiting_.insert(id, [waiter](const QJsonObject& reply) { emit waiter->done(reply); });
    // A relay that never answers fails the call instead of holding it forever.
    QTimer::singleShot(kRelayTimeoutMs, waiter, [waiter] { emit waiter->done({ { "error", "relay timeout" } }); });
    socket_->sendTextMessage(
        compact({ { "id", id }, { "jsonrpc", "2.0" }, { "method", method }, { "params", params } }));
    QPointer<WalletClient> self(this);
    const QJsonObject reply = co_await qCoro(waiter, &Waiter::done);
    waiter->deleteLater();
    if (!self)
        throw std::runtime_error("the client went away");
    waiting_.remove(id);
    if (reply.contains("error"))
        throw std::runtime_error(method.toStdString() + " failed: " + compact(reply).toStdString());
    co_return reply.value("result");
}

QCoro::Task<void> WalletClient::subscribe(QString topic)
{
    co_await relayCall(QStringLiteral("irn_subscribe"), { { "topic", topic } });
}

QCoro::Task<void> WalletClient::publish(QString topic, QJsonObject payload, int tag, qint64 ttl)
{
    const QByteArray key = symKeys_.value(topic);
    const QString message = seal(key, QJsonDocument(payload).toJson(QJsonDocument::Compact));
    co_await relayCall(QStringLiteral("irn_publish"),
        { { "topic", topic }, { "message", message }, { "ttl", ttl }, { "tag", tag }, { "prompt", false } });
}

void WalletClient::onRelayText(const QString& text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (frame.value("method").toString() == QLatin1String("irn_subscription")) {
        socket_->sendTextMessage(compact({ { "id", frame.value("id") }, { "jsonrpc", "2.0" }, { "result", true } }));
        const QJsonObject data = frame.value("params").toObject().value("data").toObject();
        onMessage(data.value("topic").toString(), data.value("message").toString());
        return;
    }
    if (frame.contains("id") && !frame.contains("method")) {
        if (auto waiter = waiting_.take(frame.value("id").toInteger()))
            waiter(frame);
    }
}

void WalletClient::onMessage(const QString& topic, const QString& message)
{
    if (!symKeys_.contains(topic))
        return;
    QJsonObject payload;
    try {
        payload
            = QJsonDocument::fromJson(open(symKeys_.value(topic), message, privateKeys_.value(topic)).plain).object();
    } catch (const std::exception&) {
        return; // not for us, or tampered with
    }
    if (payload.contains("method")) {
        onRequest(topic, payload);
        return;
    }
    const qint64 id = payload.value("id").toInteger();
    if (auto reply = peerReplies_.take(id))
        reply(payload);
}

QCoro::Task<void> WalletClient::respond(QString topic, qint64 id, QJsonValue result, int tag)
{
    co_await publish(topic, { { "id", id }, { "jsonrpc", "2.0" }, { "result", result } }, tag, 300);
}

void WalletClient::onRequest(const QString& topic, const QJsonObject& request)
{
    const QString method = request.value("method").toString();
    const qint64 id = request.value("id").toInteger();
    const QJsonObject params = request.value("params").toObject();
    const auto answerTrue = [this, topic, id](int tag) {
        [](QPointer<WalletClient> self, QString topic, qint64 id, int tag) -> QCoro::Task<void> {
            try {
                if (self)
                    co_await self->respond(topic, id, true, tag);
            } catch (const std::exception&) {
            }
        }(this, topic, id, tag);
    };
    if (method == QLatin1String("wc_sessionPropose")) {
        Proposal p;
        p.id = id;
        p.pairingTopic = topic;
        p.proposerPublicKey = params.value("proposer").toObject().value("publicKey").toString();
        p.proposer = Metadata::fromJson(params.value("proposer").toObject().value("metadata").toObject());
        p.requiredNamespaces = params.value("requiredNamespaces").toObject();
        p.optionalNamespaces = params.value("optionalNamespaces").toObject();
        if (params.value("sessionProperties").isObject())
            p.sessionProperties = params.value("sessionProperties").toObject();
        p.expiry = params.value("expiryTimestamp").isDouble() ? params.value("expiryTimestamp").toInteger()
                                                              : now() + kProposalSeconds;
        if (const std::optional<ErrorReason> reason = unmet(p.requiredNamespaces)) {
            // Nothing the user could approve: the dapp hears why, at once.
            [](QPointer<WalletClient> self, QString topic, qint64 id, ErrorReason reason) -> QCoro::Task<void> {
                try {
                    if (self)
                        co_await self->publishProposalError(topic, id, reason);
                } catch (const std::exception&) {
                }
            }(this, topic, id, *reason);
            emit sessionProposalError(*reason);
            return;
        }
        if (p.expiry <= now()) {
            emit sessionProposalError({ kExpired, QStringLiteral("Proposal expired") });
            return;
        }
        p.generatedNamespaces = generate(p.requiredNamespaces, p.optionalNamespaces);
        proposals_.insert(id, p);
        QPointer<WalletClient> self(this);
        proposalTimers_.insert(id, Clock::current().schedule((p.expiry - now()) * 1000, [self, id] {
            if (self)
                self->proposalExpired(id);
        }));
        if (pairings_.contains(topic)) {
            pairings_[topic].peerMetadata = p.proposer;
            pairings_[topic].active = true;
            save();
        }
        emit sessionProposal(p);
    } else if (method == QLatin1String("wc_sessionRequest")) {
        if (!sessions_.contains(topic))
            return;
        const QJsonObject inner = params.value("request").toObject();
        emit sessionRequest(
            { id, topic, inner.value("method").toString(), params.value("chainId").toString(), inner.value("params") });
    } else if (method == QLatin1String("wc_sessionDelete")) {
        answerTrue(deleteResponse);
        sessions_.remove(topic);
        privateKeys_.remove(topic);
        save();
        emit sessionDelete(topic);
    } else {
        // Pings, extensions, events and the like need only an acknowledgement.
        answerTrue(genericResponse);
    }
}

std::optional<ErrorReason> WalletClient::unmet(const QJsonObject& required) const
{
    for (auto it = required.begin(); it != required.end(); ++it) {
        // A key is a namespace ("eip155") or one chain of it ("eip155:1").
        const QString key = it.key();
        if (key.section(QLatin1Char(':'), 0, 0) != QLatin1String("eip155"))
            return ErrorReason { kUnsupportedNamespaceKey, QStringLiteral("Unsupported namespace key: ") + key };
        QStringList chains = detail::strings(it->toObject().value("chains"));
        if (key.contains(QLatin1Char(':')))
            chains << key;
        QStringList served;
        for (const QString& chain : chains) {
            if (!accounts_.contains(chain) || accounts_.value(chain).isEmpty())
                return ErrorReason { kUnsupportedChains, QStringLiteral("Unsupported chains: ") + chain };
            served += methods_.value(chain);
        }
        if (chains.isEmpty()) {
            for (const QStringList& methods : methods_)
                served += methods;
        }
        for (const QString& method : detail::strings(it->toObject().value("methods")))
            if (!served.contains(method))
                return ErrorReason { kUnsupportedMethods, QStringLiteral("Unsupported methods: ") + method };
    }
    return std::nullopt;
}

void WalletClient::proposalExpired(qint64 proposalId)
{
    proposalTimers_.remove(proposalId);
    if (!proposals_.remove(proposalId))
        return;
    emit sessionProposalError({ kExpired, QStringLiteral("Proposal expired") });
}

QCoro::Task<void> WalletClient::publishProposalError(QString topic, qint64 proposalId, ErrorReason reason)
{
    co_await publish(topic,
        { { "id", proposalId }, { "jsonrpc", "2.0" },
            { "error", QJsonObject { { "code", reason.code }, { "message", reason.message } } } },
        proposeReject, 300);
}

std::optional<Namespaces> WalletClient::generate(const QJsonObject& required, const QJsonObject& optional) const
{
    Namespaces out;
    QJsonObject all = optional;
    for (auto it = required.begin(); it != required.end(); ++it)
        all.insert(it.key(), it.value());
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.key() != QLatin1String("eip155"))
            continue;
        const QJsonObject asked = it->toObject();
        const QJsonObject needed = required.value(it.key()).toObject();
        Namespace ns { QStringList(), {}, {}, {} };
        for (auto chain = accounts_.begin(); chain != accounts_.end(); ++chain) {
            ns.chains->append(chain.key());
            for (const QString& address : chain.value())
                ns.accounts << chain.key() + QLatin1Char(':') + address;
            for (const QString& m : methods_.value(chain.key()))
                if (!ns.methods.contains(m))
                    ns.methods << m;
        }
        for (const QString& e :
            detail::strings(asked.value("events")) + QStringList { "chainChanged", "accountsChanged" })
            if (!ns.events.contains(e))
                ns.events << e;
        // Every required chain and method must be served.
        for (const QString& c : detail::strings(needed.value("chains")))
            if (!ns.chains->contains(c))
                return std::nullopt;
        for (const QString& m : detail::strings(needed.value("methods")))
            if (!ns.methods.contains(m))
                return std::nullopt;
        if (ns.accounts.isEmpty())
            return std::nullopt;
        out.insert(it.key(), ns);
    }
    for (auto it = required.begin(); it != required.end(); ++it)
        if (!out.contains(it.key()))
            return std::nullopt;
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

void WalletClient::registerAccount(const QString& chain, const QString& address)
{
    if (!accounts_[chain].contains(address))
        accounts_[chain] << address;
}

void WalletClient::registerRequestHandler(const QString& chain, const QString& method)
{
    if (!methods_[chain].contains(method))
        methods_[chain] << method;
}

QList<Session> WalletClient::activeSessions() const
{
    return sessions_.values();
}

QList<Pairing> WalletClient::pairings() const
{
    return pairings_.values();
}

QCoro::Task<void> WalletClient::pair(QString uri)
{
    QPointer<WalletClient> self(this);
    std::optional<QString> topic; // set once this call may have stored the pairing
    std::string failure;
    try {
        const PairingUri parsed = parsePairingUri(uri);
        if (pairings_.contains(parsed.topic))
            throw std::runtime_error("pairing already exists");
        topic = parsed.topic;
        co_await pairOnRelay(parsed.topic, parsed.symKey, parsed.expiry);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!self)
        throw std::runtime_error("the client went away");
    if (failure.empty())
        co_return;
    // Nothing of a pairing that did not come about is kept.
    if (topic && self->pairings_.remove(*topic)) {
        self->symKeys_.remove(*topic);
        self->save();
    }
    emit self->sessionProposalError(
        { kPairingFailed, QStringLiteral("Pairing failed: ") + QString::fromStdString(failure) });
    throw std::runtime_error(failure);
}

QCoro::Task<void> WalletClient::pairOnRelay(QString topic, QByteArray symKey, qint64 expiry)
{
    QPointer<WalletClient> self(this);
    if (!socket_ || socket_->state() != WebSocket::State::Connected) {
        co_await openSocket();
        if (!self)
            throw std::runtime_error("the client went away");
    }
    symKeys_.insert(topic, symKey);
    pairings_.insert(topic, Pairing { topic, expiry, QStringLiteral("irn"), false, std::nullopt, std::nullopt });
    save();
    co_await subscribe(topic);
}

QCoro::Task<Session> WalletClient::approveSession(
    qint64 proposalId, Namespaces namespaces, std::optional<QJsonObject> properties)
{
    if (!proposals_.contains(proposalId))
        throw std::runtime_error("no such proposal");
    const Proposal proposal = proposals_.value(proposalId);
    const KeyPair self = generateKeyPair();
    const QByteArray peer = QByteArray::fromHex(proposal.proposerPublicKey.toLatin1());
    const QByteArray sessionKey = deriveSymKey(self.privateKey, peer);
    const QString sessionTopic = topicOf(sessionKey);
    symKeys_.insert(sessionTopic, sessionKey);
    privateKeys_.insert(sessionTopic, self.privateKey);

    Session session;
    session.topic = sessionTopic;
    session.pairingTopic = proposal.pairingTopic;
    session.expiry = now() + kSessionSeconds;
    session.controller = QString::fromLatin1(self.publicKey.toHex());
    session.namespaces = namespaces;
    session.selfPublicKey = session.controller;
    session.selfMetadata = metadata_;
    session.peerPublicKey = proposal.proposerPublicKey;
    session.peerMetadata = proposal.proposer;
    session.requiredNamespaces = proposal.requiredNamespaces;
    session.optionalNamespaces = proposal.optionalNamespaces;
    session.sessionProperties = properties;

    QPointer<WalletClient> guard(this);
    co_await subscribe(sessionTopic);
    if (!guard)
        throw std::runtime_error("the client went away");
    QJsonObject settle { { "relay", QJsonObject { { "protocol", "irn" } } }, { "namespaces", wc::toJson(namespaces) },
        { "controller", QJsonObject { { "publicKey", session.controller }, { "metadata", metadata_.toJson() } } },
        { "expiry", session.expiry }, { "requiredNamespaces", proposal.requiredNamespaces },
        { "optionalNamespaces", proposal.optionalNamespaces }, { "pairingTopic", proposal.pairingTopic } };
    if (properties)
        settle.insert("sessionProperties", *properties);
    const qint64 settleId = QDateTime::currentMSecsSinceEpoch() * 1000 + (nextId_++ % 1000);
    peerReplies_.insert(settleId, [guard, sessionTopic](const QJsonObject& reply) {
        if (guard && guard->sessions_.contains(sessionTopic) && reply.value("result").toBool()) {
            guard->sessions_[sessionTopic].acknowledged = true;
            guard->save();
        }
    });
    co_await publish(sessionTopic,
        { { "id", settleId }, { "jsonrpc", "2.0" }, { "method", "wc_sessionSettle" }, { "params", settle } },
        settleRequest, 300);
    if (!guard)
        throw std::runtime_error("the client went away");
    co_await respond(proposal.pairingTopic, proposalId,
        QJsonObject { { "relay", QJsonObject { { "protocol", "irn" } } },
            { "responderPublicKey", QString::fromLatin1(self.publicKey.toHex()) } },
        proposeResponse);
    if (!guard)
        throw std::runtime_error("the client went away");
    proposals_.remove(proposalId);
    if (proposalTimers_.contains(proposalId))
        Clock::current().cancel(proposalTimers_.take(proposalId));
    sessions_.insert(sessionTopic, session);
    save();
    co_return session;
}

QCoro::Task<void> WalletClient::rejectSession(qint64 proposalId, ErrorReason reason)
{
    if (!proposals_.contains(proposalId))
        throw std::runtime_error("no such proposal");
    const QString topic = proposals_.value(proposalId).pairingTopic;
    QPointer<WalletClient> self(this);
    co_await publishProposalError(topic, proposalId, reason);
    if (!self)
        co_return;
    self->proposals_.remove(proposalId);
    if (self->proposalTimers_.contains(proposalId))
        Clock::current().cancel(self->proposalTimers_.take(proposalId));
}

QCoro::Task<void> WalletClient::disconnectSession(QString topic, ErrorReason reason)
{
    if (!sessions_.contains(topic))
        throw std::runtime_error("no such session");
    const qint64 id = QDateTime::currentMSecsSinceEpoch() * 1000 + (nextId_++ % 1000);
    QPointer<WalletClient> self(this);
    co_await publish(topic,
        { { "id", id }, { "jsonrpc", "2.0" }, { "method", "wc_sessionDelete" },
            { "params", QJsonObject { { "code", reason.code }, { "message", reason.message } } } },
        deleteRequest, 86400);
    if (!self)
        co_return;
    self->sessions_.remove(topic);
    self->privateKeys_.remove(topic);
    self->save();
}

QCoro::Task<void> WalletClient::respondSessionRequest(QString topic, QJsonObject response)
{
    if (!sessions_.contains(topic))
        throw std::runtime_error("no such session");
    co_await publish(topic, response, requestResponse, 300);
}

} // namespace wc

#include "WcWalletClient.moc"
