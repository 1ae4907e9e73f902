#include "WalletConnectV2Service.h"

#include "dapp/walletconnect/WalletConnectSessionStorage.h"
#include "os/BundleBackend.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/service/sdk/AppConfig.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLoggingCategory>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcV2, "tolvana.walletconnect.v2")

} // namespace

WalletConnectV2Service::WalletConnectV2Service(QString address, qint64 chainId, QString uri, QObject* parent)
    : WalletConnectClient(parent)
    , uri_(std::move(uri))
    , address_(std::move(address))
    , chainId_(chainId)
    , settings_(defaultSettings())
    , sink_([engine = shell::EngineRef::current()](QVariantMap state) {
        // Snapshots are made after waits, outside the engine's dispatch.
        return engine.run([&] { return WalletConnectSessionStorage::saveV2State(std::move(state)); });
    })
{
}

WalletConnectV2Service::~WalletConnectV2Service()
{
    _unsubscribeEvents();
}

wc::Metadata WalletConnectV2Service::walletMetadata()
{
    const AppWalletConnectSettings& s = AppConfig::walletConnect();
    QJsonObject redirect { { "native", QJsonValue() }, { "universal", QJsonValue() }, { "linkMode", s.linkMode } };
    return { s.name, s.description, s.url, s.icons, std::nullopt, redirect };
}

WalletConnectV2Service::ClientSettings WalletConnectV2Service::defaultSettings()
{
    // The wallet's settings, else the app's configuration (tests and the local world set these).
    const AppWalletConnectSettings& s = AppConfig::walletConnect();
    const QString projectId
        = s.projectId.value_or(Config::instance().string(QStringLiteral("walletConnect.projectId")));
    const QString relay = s.relayUrl.value_or(Config::instance().string(QStringLiteral("walletConnect.relayUrl")));
    return { projectId, QUrl(relay) };
}

QString WalletConnectV2Service::caip2() const
{
    return QStringLiteral("eip155:") + QString::number(chainId_);
}

QCoro::Task<void> WalletConnectV2Service::connect()
{
    _emitLifecycle(WalletConnectLifecycleType::connecting);
    // Opened here, not with the module: the first screens never need it.
    QString why;
    WalletConnectV2Library* library = openBundleBackend<WalletConnectV2Library>(
        QString::fromLatin1(WalletConnectV2Library::kFile), WalletConnectV2Library::kEntry, &why);
    if (!library) {
        Log::error(QStringLiteral("WalletConnect v2: no wallet client library: ") + why);
        throw std::runtime_error("the WalletConnect client library cannot be opened");
    }
    client_ = library->client(settings_, walletMetadata());
    _subscribeEvents();
    QPointer<WalletConnectV2Service> self(this);
    Log::info(QStringLiteral("WalletConnect v2: opening the relay"));
    co_await client_->init();
    if (!self)
        co_return;
    _registerEvmHandlers();
    _restoreState(self);
    co_await client_->pair(uri_);
    if (!self)
        co_return;
    Log::info(QStringLiteral("WalletConnect v2: paired"));
    _emitLifecycle(WalletConnectLifecycleType::connected);
    paired_ = true;
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            for (const QVariantMap& m : std::exchange(self->held_, {}))
                emit self->message(m);
        },
        Qt::QueuedConnection);
}

void WalletConnectV2Service::_registerEvmHandlers()
{
    client_->registerAccount(caip2(), address_);
    for (const QString& method : methods())
        client_->registerRequestHandler(caip2(), method);
}

void WalletConnectV2Service::_subscribeEvents()
{
    // The client is owned by this service and stops its events before it goes.
    client_->listen({ [this](const wc::Proposal& p) { _onSessionProposal(p); },
        [this](const wc::ErrorReason& e) { _onSessionProposalError(e); },
        [this](const wc::Session& s) { _onSessionConnect(s); },
        [this](const QString& topic) { _onSessionDelete(topic); },
        [this](const wc::SessionRequest& r) { _onSessionRequest(r); } });
}

void WalletConnectV2Service::_unsubscribeEvents()
{
    if (client_)
        client_->listen({});
}

QCoro::Task<void> WalletConnectV2Service::_restoreState(QPointer<WalletConnectV2Service> self)
{
    if (!self || !self->client_)
        co_return;
    const QList<wc::Session> sessions = self->client_->activeSessions();
    if (sessions.isEmpty())
        co_return;
    self->session_ = sessions.first();
    self->peerMetadata_ = sessions.first().peerMetadata;
    co_await _persistState(self);
    if (self && self->session_)
        self->_emitLifecycle(WalletConnectLifecycleType::connected, std::nullopt, std::nullopt, self->session_->topic);
}

QCoro::Task<void> WalletConnectV2Service::_persistState(QPointer<WalletConnectV2Service> self)
{
    if (!self)
        co_return;
    QVariantList pairings;
    QVariantList sessions;
    if (self->client_) {
        for (const wc::Pairing& p : self->client_->pairings())
            pairings << p.toJson().toVariantMap();
        for (const wc::Session& s : self->client_->activeSessions())
            sessions << s.toJson().toVariantMap();
    }
    const QVariantMap state { { QStringLiteral("pairings"), pairings }, { QStringLiteral("sessions"), sessions },
        { QStringLiteral("peerMeta"), self->peerMetadata_ ? QVariant(self->_peerMetaToMap()) : QVariant() },
        { QStringLiteral("updatedAt"), QDateTime::currentMSecsSinceEpoch() } };
    try {
        co_await self->sink_(state);
    } catch (const std::exception& e) {
        qCWarning(lcV2) << "state not stored:" << e.what();
    }
}

void WalletConnectV2Service::_onSessionProposal(const wc::Proposal& proposal)
{
    pendingProposal_ = proposal;
    peerMetadata_ = proposal.proposer;
    const QVariantMap peerMeta { { QStringLiteral("peerMeta"), _peerMetaToMap() } };
    post({ { QStringLiteral("method"), QStringLiteral("wc_sessionRequest") },
        { QStringLiteral("params"), QVariantList { peerMeta } } });
}

void WalletConnectV2Service::_onSessionProposalError(const wc::ErrorReason& error)
{
    _emitLifecycle(WalletConnectLifecycleType::error, error.code, error.message);
}

void WalletConnectV2Service::_onSessionConnect(const wc::Session& session)
{
    session_ = session;
    peerMetadata_ = session.peerMetadata;
    QPointer<WalletConnectV2Service> self(this);
    [](QPointer<WalletConnectV2Service> self, QString topic) -> QCoro::Task<void> {
        co_await _persistState(self);
        if (self)
            self->_emitLifecycle(WalletConnectLifecycleType::sessionApproved, std::nullopt, std::nullopt, topic);
    }(self, session.topic);
}

void WalletConnectV2Service::_onSessionDelete(const QString& topic)
{
    pendingRequests_.clear();
    latestRequest_.reset();
    session_.reset();
    QPointer<WalletConnectV2Service> self(this);
    [](QPointer<WalletConnectV2Service> self, QString topic) -> QCoro::Task<void> {
        co_await _persistState(self);
        if (self)
            self->_emitLifecycle(WalletConnectLifecycleType::disconnected, std::nullopt, std::nullopt, topic);
    }(self, topic);
}

void WalletConnectV2Service::_onSessionRequest(const wc::SessionRequest& request)
{
    pendingRequests_.insert(request.id, request);
    latestRequest_ = request.id;
    post({ { QStringLiteral("id"), request.id }, { QStringLiteral("method"), request.method },
        { QStringLiteral("params"), request.params.toVariant() }, { QStringLiteral("topic"), request.topic },
        { QStringLiteral("chainId"), request.chainId } });
}

void WalletConnectV2Service::post(const QVariantMap& m)
{
    if (closed_)
        return;
    if (paired_ && held_.isEmpty())
        emit message(m);
    else
        held_ << m;
}

wc::Namespaces WalletConnectV2Service::_buildFallbackNamespaces() const
{
    wc::Namespaces namespaces;
    namespaces.insert(QStringLiteral("eip155"),
        wc::Namespace { std::nullopt, { caip2() + QLatin1Char(':') + address_ }, methods(), events() });
    return namespaces;
}

QCoro::Task<void> WalletConnectV2Service::approveSession(bool approved, QStringList, qint64)
{
    if (!pendingProposal_ || !client_)
        co_return;
    const wc::Proposal proposal = *pendingProposal_;
    QPointer<WalletConnectV2Service> self(this);
    if (approved) {
        const wc::Namespaces namespaces = proposal.generatedNamespaces.value_or(_buildFallbackNamespaces());
        const wc::Session session
            = co_await client_->approveSession(proposal.id, namespaces, proposal.sessionProperties);
        if (!self)
            co_return;
        session_ = session;
        co_await _persistState(self);
        if (!self)
            co_return;
        _emitLifecycle(WalletConnectLifecycleType::sessionApproved, std::nullopt, std::nullopt, session.topic);
    } else {
        co_await client_->rejectSession(proposal.id, { 5000, QStringLiteral("User rejected") });
        if (!self)
            co_return;
        _emitLifecycle(WalletConnectLifecycleType::sessionRejected);
    }
    pendingProposal_.reset();
}

QCoro::Task<void> WalletConnectV2Service::killSession()
{
    if (!session_ || session_->topic.isEmpty())
        co_return;
    QPointer<WalletConnectV2Service> self(this);
    if (client_)
        co_await client_->disconnectSession(session_->topic, { 6000, QStringLiteral("Session disconnected") });
    if (!self)
        co_return;
    session_.reset();
    co_await _persistState(self);
}

QCoro::Task<void> WalletConnectV2Service::_respond(QJsonValue result, std::optional<QJsonObject> error, RequestId id)
{
    const std::optional<qint64> which = id && pendingRequests_.contains(*id) ? id : latestRequest_;
    if (!which || !pendingRequests_.contains(*which) || !client_)
        co_return;
    const wc::SessionRequest pending = pendingRequests_.take(*which);
    if (latestRequest_ == which)
        latestRequest_.reset();
    QJsonObject response { { "id", pending.id }, { "jsonrpc", "2.0" } };
    if (error)
        response.insert("error", *error);
    else
        response.insert("result", result);
    co_await client_->respondSessionRequest(pending.topic, response);
}

QCoro::Task<void> WalletConnectV2Service::request(QString result, RequestId id)
{
    co_await _respond(result, std::nullopt, id);
}

QCoro::Task<void> WalletConnectV2Service::requestDynamic(QJsonValue result, RequestId id)
{
    co_await _respond(result, std::nullopt, id);
}

QCoro::Task<void> WalletConnectV2Service::rejectRequest(std::optional<QString> message, RequestId id, int code)
{
    co_await _respond(QJsonValue(),
        QJsonObject { { "code", code }, { "message", message.value_or(QStringLiteral("Reject by the user")) } }, id);
}

QCoro::Task<void> WalletConnectV2Service::disconnect()
{
    _unsubscribeEvents();
    closed_ = true;
    co_return;
}

void WalletConnectV2Service::_emitLifecycle(WalletConnectLifecycleType type, std::optional<qint64> errorCode,
    std::optional<QString> message, std::optional<QString> topic)
{
    if (closed_)
        return;
    emit lifecycle(WalletConnectLifecycleEvent::now(type, std::move(message), std::move(topic), errorCode));
}

QVariantMap WalletConnectV2Service::_peerMetaToMap() const
{
    if (!peerMetadata_)
        return {};
    return { { QStringLiteral("name"), peerMetadata_->name },
        { QStringLiteral("description"), peerMetadata_->description }, { QStringLiteral("url"), peerMetadata_->url },
        { QStringLiteral("icons"), peerMetadata_->icons } };
}
