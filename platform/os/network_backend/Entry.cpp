// The one exported function of the tolvana_network_backend library: HTTP
// managers and TCP sockets over Qt Network, whose replies and sockets emit
// the signals of the net:: objects they serve. It takes those classes from
// tolvana_os, which is loaded before it.
#include "os/NetworkBackend.h"
#include "os/QtSocketState.h"
#include "os/Reachability.h"

#include <QAuthenticator>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSslSocket>
#include <QTcpSocket>
#include <memory>

namespace {

using namespace net;

static_assert(int(Reply::NoError) == int(QNetworkReply::NoError));
static_assert(int(Reply::TimeoutError) == int(QNetworkReply::TimeoutError));
static_assert(int(Reply::OperationCanceledError) == int(QNetworkReply::OperationCanceledError));
static_assert(int(Reply::InsecureRedirectError) == int(QNetworkReply::InsecureRedirectError));
static_assert(int(Reply::UnknownNetworkError) == int(QNetworkReply::UnknownNetworkError));
static_assert(int(Reply::UnknownProxyError) == int(QNetworkReply::UnknownProxyError));
static_assert(int(Reply::ContentNotFoundError) == int(QNetworkReply::ContentNotFoundError));
static_assert(int(Reply::UnknownContentError) == int(QNetworkReply::UnknownContentError));
static_assert(int(Reply::ProtocolFailure) == int(QNetworkReply::ProtocolFailure));
static_assert(int(Reply::UnknownServerError) == int(QNetworkReply::UnknownServerError));

QNetworkRequest::KnownHeaders knownHeader(Header header)
{
    switch (header) {
    case Header::ContentType:
        return QNetworkRequest::ContentTypeHeader;
    case Header::ContentLength:
        return QNetworkRequest::ContentLengthHeader;
    case Header::ContentDisposition:
        return QNetworkRequest::ContentDispositionHeader;
    case Header::UserAgent:
        return QNetworkRequest::UserAgentHeader;
    case Header::Location:
        return QNetworkRequest::LocationHeader;
    case Header::LastModified:
        return QNetworkRequest::LastModifiedHeader;
    }
    return QNetworkRequest::ContentTypeHeader;
}

QNetworkRequest toQt(const Request& request)
{
    QNetworkRequest out(request.url());
    for (const auto& [name, value] : request.rawHeaders())
        out.setRawHeader(name, value);
    if (request.transferTimeout() > 0)
        out.setTransferTimeout(request.transferTimeout());
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        request.redirectPolicy() == RedirectPolicy::Manual ? QNetworkRequest::ManualRedirectPolicy
                                                           : QNetworkRequest::NoLessSafeRedirectPolicy);
    return out;
}

class QtReply final : public Reply {
public:
    QtReply(QNetworkReply* reply, QObject* parent)
        : Reply(parent)
        , reply_(reply)
    {
        connect(reply_, &QNetworkReply::finished, this, &Reply::finished);
        connect(reply_, &QNetworkReply::readyRead, this, &Reply::readyRead);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &Reply::metaDataChanged);
        connect(reply_, &QNetworkReply::downloadProgress, this, &Reply::downloadProgress);
        connect(reply_, &QNetworkReply::uploadProgress, this, &Reply::uploadProgress);
    }
    ~QtReply() override
    {
        // Deleting a running reply aborts it; its signals are no longer ours.
        // (Its manager deletes it when it goes first.)
        if (reply_) {
            reply_->disconnect(this);
            delete reply_.data();
        }
    }

    NetworkError error() const override { return NetworkError(int(reply_->error())); }
    QString errorString() const override
    {
        return reply_->error() == QNetworkReply::NoError ? QString() : reply_->errorString();
    }
    bool isFinished() const override { return reply_->isFinished(); }
    void abort() override { reply_->abort(); }
    QUrl url() const override { return reply_->url(); }
    int httpStatus() const override { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    QString httpReasonPhrase() const override
    {
        return reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    }
    QByteArray rawHeader(const QByteArray& name) const override
    {
        return reply_->hasRawHeader(name) ? reply_->rawHeader(name) : QByteArray();
    }
    QList<std::pair<QByteArray, QByteArray>> rawHeaderPairs() const override
    {
        QList<std::pair<QByteArray, QByteArray>> out;
        for (const auto& pair : reply_->rawHeaderPairs())
            out.append({ pair.first, pair.second });
        return out;
    }
    QVariant header(Header header) const override { return reply_->header(knownHeader(header)); }
    qint64 bytesAvailable() const override { return reply_->bytesAvailable(); }
    QByteArray read(qint64 maxSize) override { return reply_->read(maxSize); }
    QByteArray readAll() override { return reply_->readAll(); }

private:
    QPointer<QNetworkReply> reply_;
};

// A cookie jar that takes what it is given as set by the server it names.
class SeededJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::insertCookie;
    using QNetworkCookieJar::QNetworkCookieJar;
};

QNetworkCookie toQt(const Cookie& cookie)
{
    QNetworkCookie out(cookie.name, cookie.value);
    out.setDomain(cookie.domain);
    out.setPath(cookie.path);
    out.setSecure(cookie.secure);
    out.setHttpOnly(cookie.httpOnly);
    if (cookie.expiry.isValid())
        out.setExpirationDate(cookie.expiry);
    return out;
}

class QtManager final : public ManagerEngine {
public:
    Reply* send(const QByteArray& verb, const Request& request, const QByteArray& body, const MultiPart* parts,
        QObject* parent) override
    {
        const QNetworkRequest qt = toQt(request);
        QNetworkReply* reply = nullptr;
        if (parts) {
            auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const HttpPart& part : *parts) {
                QHttpPart out;
                for (const auto& [name, value] : part.headers)
                    out.setRawHeader(name, value);
                if (!part.bodyFile.isEmpty()) {
                    auto* file = new QFile(part.bodyFile, multi);
                    if (!file->open(QIODevice::ReadOnly)) {
                        // Sent empty rather than not at all: the server answers the missing part.
                        out.setBody({});
                        delete file;
                    } else {
                        out.setBodyDevice(file);
                    }
                } else {
                    out.setBody(part.body);
                }
                multi->append(out);
            }
            reply = network_.sendCustomRequest(qt, verb, multi);
            multi->setParent(reply);
        } else if (verb == "GET") {
            reply = network_.get(qt);
        } else if (verb == "HEAD") {
            reply = network_.head(qt);
        } else if (verb == "DELETE" && body.isEmpty()) {
            reply = network_.deleteResource(qt);
        } else {
            reply = network_.sendCustomRequest(qt, verb, body);
        }
        return new QtReply(reply, parent);
    }

    void setTransferTimeout(int ms) override { network_.setTransferTimeout(ms); }

    void setCookies(const QList<Cookie>& cookies) override
    {
        auto* jar = new SeededJar(&network_);
        for (const Cookie& cookie : cookies)
            jar->insertCookie(toQt(cookie));
        network_.setCookieJar(jar);
    }

    void setSignIn(AccessManager::SignIn signIn) override
    {
        QObject::disconnect(signInConnection_);
        if (!signIn)
            return;
        // A server and realm is answered once: asked again, the answer was refused.
        auto answered = std::make_shared<QSet<QString>>();
        signInConnection_ = QObject::connect(&network_, &QNetworkAccessManager::authenticationRequired, &network_,
            [signIn = std::move(signIn), answered](QNetworkReply* reply, QAuthenticator* auth) {
                const QString key
                    = reply->url()
                          .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                          .toString()
                    + QLatin1Char('\n') + auth->realm();
                if (answered->contains(key))
                    return;
                answered->insert(key);
                if (const auto given = signIn(reply->url(), auth->realm())) {
                    auth->setUser(given->first);
                    auth->setPassword(given->second);
                }
            });
    }

private:
    QNetworkAccessManager network_;
    QMetaObject::Connection signInConnection_;
};

// A plain TCP socket, or a TLS one for an encrypted connection: a TLS socket
// loads and sets up the TLS library when it is made, which a connection
// without TLS never needs.
class QtSocket final : public SocketEngine {
public:
    explicit QtSocket(TcpSocket& owner)
        : owner_(owner)
    {
    }
    ~QtSocket() override
    {
        if (socket_)
            socket_->disconnect();
    }

    void connectToHost(const QString& host, quint16 port, bool encrypted) override
    {
        if (!socket_ || encrypted != static_cast<bool>(tls()))
            make(encrypted);
        if (auto* tlsSocket = tls()) {
            tlsSocket->setPeerVerifyMode(QSslSocket::VerifyPeer);
            tlsSocket->connectToHostEncrypted(host, port);
        } else {
            socket_->connectToHost(host, port);
        }
    }
    TcpSocket::State state() const override
    {
        return socket_ ? fromQt(socket_->state()) : TcpSocket::State::Unconnected;
    }
    bool isEncrypted() const override { return tls() && tls()->isEncrypted(); }
    QString errorString() const override { return socket_ ? socket_->errorString() : QString(); }
    qint64 bytesAvailable() const override { return socket_ ? socket_->bytesAvailable() : 0; }
    QByteArray read(qint64 maxSize) override { return socket_ ? socket_->read(maxSize) : QByteArray(); }
    QByteArray readAll() override { return socket_ ? socket_->readAll() : QByteArray(); }
    qint64 write(const QByteArray& bytes) override { return socket_ ? socket_->write(bytes) : -1; }
    bool flush() override { return socket_ && socket_->flush(); }
    void disconnectFromHost() override
    {
        if (socket_)
            socket_->disconnectFromHost();
    }
    void abort() override
    {
        if (socket_)
            socket_->abort();
    }

private:
    QSslSocket* tls() const { return qobject_cast<QSslSocket*>(socket_.get()); }

    void make(bool encrypted)
    {
        if (socket_) {
            // Possibly inside one of its own signals (a reconnect on an error).
            socket_->disconnect();
            socket_->abort();
            socket_.release()->deleteLater();
        }
        socket_.reset(encrypted ? new QSslSocket : new QTcpSocket);
        TcpSocket* owner = &owner_;
        QObject::connect(socket_.get(), &QTcpSocket::connected, owner, &TcpSocket::connected);
        QObject::connect(socket_.get(), &QTcpSocket::readyRead, owner, &TcpSocket::readyRead);
        QObject::connect(socket_.get(), &QTcpSocket::disconnected, owner, &TcpSocket::disconnected);
        QObject::connect(socket_.get(), &QTcpSocket::stateChanged, owner,
            [owner](QAbstractSocket::SocketState state) { emit owner->stateChanged(fromQt(state)); });
        QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, owner, [owner] { emit owner->errorOccurred(); });
        if (auto* tlsSocket = tls())
            QObject::connect(tlsSocket, &QSslSocket::encrypted, owner, &TcpSocket::encrypted);
    }

    TcpSocket& owner_;
    std::unique_ptr<QTcpSocket> socket_;
};

// The link as Qt's network information reports it; without a backend of its
// own for this system, a working link is assumed.
class QtLink final : public LinkEngine {
public:
    explicit QtLink(std::function<void()> changed)
    {
        if (!QNetworkInformation::loadDefaultBackend())
            return;
        if (auto* info = QNetworkInformation::instance()) {
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, changed);
            QObject::connect(info, &QNetworkInformation::transportMediumChanged, &context_, changed);
        }
    }

    int status() const override
    {
        auto* info = QNetworkInformation::instance();
        if (!info)
            return Reachability::ReachableViaWiFi;
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return Reachability::NotReachable;
        case QNetworkInformation::Reachability::Unknown:
            return Reachability::ReachableViaWiFi;
        default:
            return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular
                ? Reachability::ReachableViaWWAN
                : Reachability::ReachableViaWiFi;
        }
    }

private:
    // Ends the connections with this link.
    QObject context_;
};

class QtNetworkBackend final : public NetworkBackend {
public:
    int version() const override { return kVersion; }
    std::unique_ptr<ManagerEngine> manager() override { return std::make_unique<QtManager>(); }
    std::unique_ptr<SocketEngine> socket(TcpSocket& owner) override { return std::make_unique<QtSocket>(owner); }
    std::unique_ptr<LinkEngine> link(std::function<void()> changed) override
    {
        return std::make_unique<QtLink>(std::move(changed));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) NetworkBackend* tolvana_network_backend()
{
    static QtNetworkBackend backend;
    return &backend;
}
