#include "WalletConnectWs.h"

#include "dapp/dialogs/DappRequestCheck.h"
#include "dapp/walletconnect/WCCipher.h"
#include "os/WebSocket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject parseObject(const QString& text, const char* what)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(std::string(what) + ": " + error.errorString().toStdString());
    return doc.object();
}

QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // A number with a fraction or beyond qint64 is no id, and prints as it came.
        const std::optional<qint64> whole = DappRequestCheck::wholeNumber(value.toDouble());
        return whole ? QString::number(*whole) : QString::number(value.toDouble(), 'g', 17);
    }
    return QString::fromUtf8(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

WalletConnectWs::WalletConnectWs(WCConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
{
    ping_.setInterval(kPingIntervalMs);
    QObject::connect(&ping_, &QTimer::timeout, this, [this] {
        if (socket_ && open_)
            socket_->ping();
    });
    // Started once the owner has had a chance to listen.
    QMetaObject::invokeMethod(this, &WalletConnectWs::connect, Qt::QueuedConnection);
}

WalletConnectWs::~WalletConnectWs()
{
    closed_ = true;
    if (socket_)
        socket_->abort();
}

void WalletConnectWs::connect()
{
    if (closed_)
        return;
    _emitLifecycle(WalletConnectLifecycleType::connecting);
    auto* socket = new WebSocket(this);
    socket_ = socket;
    QObject::connect(socket, &WebSocket::connected, this, [this, socket] {
        _emitLifecycle(WalletConnectLifecycleType::connected);
        ping_.start();
        open_ = true;
        subscribe(config_.handshakeTopic);
        subscribe(config_.peerId);
        Q_UNUSED(socket);
    });
    QObject::connect(socket, &WebSocket::textMessageReceived, this, &WalletConnectWs::onText);
    QObject::connect(socket, &WebSocket::errorOccurred, this, [this, socket](WebSocket::Error) {
        open_ = false;
        _emitLifecycle(WalletConnectLifecycleType::error, socket->errorString());
    });
    QObject::connect(socket, &WebSocket::disconnected, this, [this] {
        const bool wasOpen = open_ || ping_.isActive();
        open_ = false;
        ping_.stop();
        if (wasOpen)
            _emitLifecycle(WalletConnectLifecycleType::disconnected);
    });
    socket->open(QUrl(config_.bridge));
}

void WalletConnectWs::subscribe(const QString& topic)
{
    send(compact({ { QStringLiteral("topic"), topic }, { QStringLiteral("type"), QStringLiteral("sub") },
        { QStringLiteral("payload"), QString() } }));
}

void WalletConnectWs::send(const QString& text)
{
    if (socket_ && open_)
        socket_->sendTextMessage(text);
}

void WalletConnectWs::encryptAndSend(const QString& plain)
{
    if (!remotePeerId_ || remotePeerId_->isEmpty()) {
        _emitLifecycle(WalletConnectLifecycleType::error, QStringLiteral("peerId missing"));
        return;
    }
    const QJsonObject payload = WCCipher::encrypt(plain, config_.key);
    send(compact({ { QStringLiteral("topic"), *remotePeerId_ }, { QStringLiteral("type"), QStringLiteral("pub") },
        { QStringLiteral("silent"), true }, { QStringLiteral("payload"), compact(payload) } }));
}

void WalletConnectWs::onText(const QString& text)
{
    try {
        const QJsonObject frame = parseObject(text, "frame");
        const QJsonValue payloadValue = frame.value(QStringLiteral("payload"));
        if (payloadValue.isUndefined() || payloadValue.isNull())
            return;
        const QJsonObject payload = parseObject(textOf(payloadValue), "payload");
        const QString plain = WCCipher::decrypt(payload, config_.key);
        const QJsonDocument body = QJsonDocument::fromJson(plain.toUtf8());
        if (!body.isObject())
            return;
        const QJsonObject request = body.object();
        bool ok = false;
        const qint64 id = textOf(request.value(QStringLiteral("id"))).toLongLong(&ok, 10);
        if (ok)
            lastRequestId_ = id;
        if (!remotePeerId_) {
            const QJsonArray params = request.value(QStringLiteral("params")).toArray();
            const QJsonValue peer
                = params.isEmpty() ? QJsonValue() : params.first().toObject().value(QStringLiteral("peerId"));
            if (!peer.isUndefined() && !peer.isNull() && !textOf(peer).isEmpty())
                remotePeerId_ = textOf(peer);
        }
        // Last: the page may answer at once, to this request.
        emit message(request.toVariantMap());
    } catch (const std::exception& e) {
        _emitLifecycle(WalletConnectLifecycleType::error, QString::fromUtf8(e.what()));
    }
}

void WalletConnectWs::reply(const QJsonObject& body, std::optional<qint64> id)
{
    QJsonObject full = body;
    full.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    full.insert(QStringLiteral("id"), id.value_or(lastRequestId_));
    encryptAndSend(compact(full));
}

void WalletConnectWs::request(const QString& result, std::optional<qint64> id)
{
    reply({ { QStringLiteral("result"), result } }, id);
}

void WalletConnectWs::requestDynamic(std::optional<qint64> id)
{
    reply({ { QStringLiteral("result"), QJsonValue::Null } }, id);
}

void WalletConnectWs::rejectRequest(const std::optional<QString>& message, std::optional<qint64> id)
{
    const QJsonObject error { { QStringLiteral("code"), -32000 },
        { QStringLiteral("message"), message ? QJsonValue(*message) : QJsonValue(QJsonValue::Null) } };
    reply({ { QStringLiteral("error"), error } }, id);
    _emitLifecycle(WalletConnectLifecycleType::requestRejected, message);
}

void WalletConnectWs::approveSession(bool approved, std::optional<QStringList> accounts, std::optional<qint64> chainId)
{
    const QJsonObject peerMeta { { QStringLiteral("description"), QString() },
        { QStringLiteral("icons"), QJsonArray() }, { QStringLiteral("name"), QStringLiteral("nimbos") },
        { QStringLiteral("url"), QString() } };
    const QJsonObject result { { QStringLiteral("chainId"), chainId ? QJsonValue(*chainId) : QJsonValue() },
        { QStringLiteral("approved"), approved },
        { QStringLiteral("accounts"), accounts ? QJsonValue(QJsonArray::fromStringList(*accounts)) : QJsonValue() },
        { QStringLiteral("peerId"), config_.peerId }, { QStringLiteral("peerMeta"), peerMeta } };
    reply({ { QStringLiteral("result"), result } }, std::nullopt);
    _emitLifecycle(
        approved ? WalletConnectLifecycleType::sessionApproved : WalletConnectLifecycleType::sessionRejected);
}

void WalletConnectWs::killSession()
{
    approveSession(false, std::nullopt, std::nullopt);
}

void WalletConnectWs::disconnect()
{
    if (closed_)
        return;
    ping_.stop();
    open_ = false;
    if (socket_) {
        socket_->blockSignals(true);
        socket_->close();
    }
    _emitLifecycle(WalletConnectLifecycleType::disconnected);
    closed_ = true;
}

void WalletConnectWs::_emitLifecycle(WalletConnectLifecycleType type, std::optional<QString> message)
{
    if (closed_)
        return;
    emit lifecycle(WalletConnectLifecycleEvent::now(type, std::move(message)));
}
