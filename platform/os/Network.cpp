#include "os/Network.h"

#include "os/BundleBackend.h"
#include "os/NetworkBackend.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace net {

NetworkBackend* networkBackend(QString* why)
{
    return openBundleBackendOnce<NetworkBackend>(QStringLiteral("libtolvana_network_backend.so"),
        "tolvana_network_backend", QStringLiteral("[Network] no network backend, nothing can be fetched or sent: "),
        why);
}

namespace {

// A manager owned by the application would otherwise go with the
// application's children, after the application has stopped being one: the
// backend's own worker thread, still handing over its last events while the
// manager waits for it to end, then finds no application to deliver them
// through and crashes the program as it exits. They go first, while the
// application still is one.
void deleteTheApplicationsManagers()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        qDeleteAll(app->findChildren<AccessManager*>(Qt::FindDirectChildrenOnly));
}

// Every manager alive, for the application's end; kept to the very end, past
// the statics whose managers go as they are destroyed.
QMutex& managersMutex()
{
    static auto* mutex = new QMutex;
    return *mutex;
}

QSet<AccessManager*>& managers()
{
    static auto* alive = new QSet<AccessManager*>;
    return *alive;
}

QByteArray headerName(Header header)
{
    switch (header) {
    case Header::ContentType:
        return QByteArrayLiteral("Content-Type");
    case Header::ContentLength:
        return QByteArrayLiteral("Content-Length");
    case Header::ContentDisposition:
        return QByteArrayLiteral("Content-Disposition");
    case Header::UserAgent:
        return QByteArrayLiteral("User-Agent");
    case Header::Location:
        return QByteArrayLiteral("Location");
    case Header::LastModified:
        return QByteArrayLiteral("Last-Modified");
    }
    return {};
}

QByteArray headerText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return QLocale::c()
            .toString(value.toDateTime().toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
            .toLatin1();
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl().toEncoded();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

// A known header is never sent empty: an empty value removes it (null).
QByteArray headerValue(const QVariant& value)
{
    const QByteArray text = headerText(value);
    return text.isEmpty() ? QByteArray() : text;
}

void setIn(QList<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& name, const QByteArray& value)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isNull())
        headers.append({ name, value });
}

// The reply of a manager without a backend: it fails afterwards, as a
// request that found no network does.
class MissingReply final : public Reply {
public:
    MissingReply(const QUrl& url, QString why, QObject* parent)
        : Reply(parent)
        , url_(url)
        , why_(std::move(why))
    {
        QMetaObject::invokeMethod(this, [this] { end(); }, Qt::QueuedConnection);
    }

    NetworkError error() const override { return finished_ ? error_ : NoError; }
    QString errorString() const override { return finished_ ? why_ : QString(); }
    bool isFinished() const override { return finished_; }
    void abort() override
    {
        if (finished_)
            return;
        error_ = OperationCanceledError;
        why_ = QStringLiteral("Operation canceled");
        end();
    }
    QUrl url() const override { return url_; }
    int httpStatus() const override { return 0; }
    QString httpReasonPhrase() const override { return {}; }
    QByteArray rawHeader(const QByteArray&) const override { return {}; }
    QList<std::pair<QByteArray, QByteArray>> rawHeaderPairs() const override { return {}; }
    QVariant header(Header) const override { return {}; }
    qint64 bytesAvailable() const override { return 0; }
    QByteArray read(qint64) override { return {}; }
    QByteArray readAll() override { return {}; }

private:
    void end()
    {
        if (finished_)
            return;
        finished_ = true;
        emit finished();
    }

    QUrl url_;
    QString why_;
    NetworkError error_ = UnknownNetworkError;
    bool finished_ = false;
};

QString missingText(const QString& why)
{
    return QStringLiteral("Network support is not available: ") + why;
}

} // namespace

void Request::setRawHeader(const QByteArray& name, const QByteArray& value)
{
    setIn(headers_, name, value);
}

QByteArray Request::rawHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers_) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void Request::setHeader(Header header, const QVariant& value)
{
    setIn(headers_, headerName(header), value.isValid() ? headerValue(value) : QByteArray());
}

QVariant Request::header(Header header) const
{
    const QByteArray value = rawHeader(headerName(header));
    if (value.isNull())
        return {};
    if (header == Header::ContentLength)
        return value.toLongLong();
    return QString::fromUtf8(value);
}

void HttpPart::setHeader(Header header, const QVariant& value)
{
    setIn(headers, headerName(header), headerValue(value));
}

struct AccessManager::Engine {
    std::unique_ptr<ManagerEngine> backend;
    QString missing;
};

AccessManager::AccessManager(QObject* parent)
    : QObject(parent)
    , engine_(std::make_unique<Engine>())
{
    {
        QMutexLocker lock(&managersMutex());
        managers().insert(this);
        // Once per application: its routines run when it is destroyed.
        static QCoreApplication* registeredFor = nullptr;
        if (QCoreApplication* app = QCoreApplication::instance(); app && registeredFor != app) {
            registeredFor = app;
            qAddPostRoutine(endWithTheApplication);
        }
    }
    QString why;
    if (NetworkBackend* backend = networkBackend(&why))
        engine_->backend = backend->manager();
    else
        engine_->missing = missingText(why);
}

AccessManager::~AccessManager()
{
    {
        QMutexLocker lock(&managersMutex());
        managers().remove(this);
    }
    // The replies go first: they may hold the backend's transfers.
    qDeleteAll(findChildren<Reply*>(Qt::FindDirectChildrenOnly));
}

void AccessManager::endWithTheApplication()
{
    deleteTheApplicationsManagers();
    // A manager that outlives the application (a shared client's, never
    // deleted) lets go of its backend now, with its replies first: the same
    // worker thread would otherwise outlive the application too. What it is
    // asked afterwards fails, as without a network.
    QList<AccessManager*> left;
    {
        QMutexLocker lock(&managersMutex());
        for (AccessManager* manager : std::as_const(managers()))
            if (manager->thread() == QThread::currentThread())
                left << manager;
    }
    for (AccessManager* manager : std::as_const(left)) {
        qDeleteAll(manager->findChildren<Reply*>(Qt::FindDirectChildrenOnly));
        manager->engine_->backend.reset();
        manager->engine_->missing = missingText(QStringLiteral("the application has ended"));
    }
}

bool AccessManager::isAvailable(QString* why)
{
    return networkBackend(why) != nullptr;
}

Reply* AccessManager::send(
    const QByteArray& verb, const Request& request, const QByteArray& body, const MultiPart* parts)
{
    if (!engine_->backend)
        return new MissingReply(request.url(), engine_->missing, this);
    return engine_->backend->send(verb, request, body, parts, this);
}

Reply* AccessManager::get(const Request& request)
{
    return send(QByteArrayLiteral("GET"), request, {}, nullptr);
}

Reply* AccessManager::head(const Request& request)
{
    return send(QByteArrayLiteral("HEAD"), request, {}, nullptr);
}

Reply* AccessManager::post(const Request& request, const QByteArray& body)
{
    return send(QByteArrayLiteral("POST"), request, body, nullptr);
}

Reply* AccessManager::post(const Request& request, const MultiPart& parts)
{
    return send(QByteArrayLiteral("POST"), request, {}, &parts);
}

Reply* AccessManager::put(const Request& request, const QByteArray& body)
{
    return send(QByteArrayLiteral("PUT"), request, body, nullptr);
}

Reply* AccessManager::deleteResource(const Request& request)
{
    return send(QByteArrayLiteral("DELETE"), request, {}, nullptr);
}

Reply* AccessManager::sendCustomRequest(const Request& request, const QByteArray& verb, const QByteArray& body)
{
    return send(verb, request, body, nullptr);
}

void AccessManager::setTransferTimeout(int ms)
{
    if (engine_->backend)
        engine_->backend->setTransferTimeout(ms);
}

void AccessManager::setCookies(const QList<Cookie>& cookies)
{
    if (engine_->backend)
        engine_->backend->setCookies(cookies);
}

void AccessManager::setSignIn(SignIn signIn)
{
    if (engine_->backend)
        engine_->backend->setSignIn(std::move(signIn));
}

struct TcpSocket::Engine {
    std::unique_ptr<SocketEngine> backend;
    QString missing;
    bool connecting = false;
};

TcpSocket::TcpSocket(QObject* parent)
    : QObject(parent)
    , engine_(std::make_unique<Engine>())
{
    QString why;
    if (NetworkBackend* backend = networkBackend(&why))
        engine_->backend = backend->socket(*this);
    else
        engine_->missing = missingText(why);
}

TcpSocket::~TcpSocket() = default;

void TcpSocket::connectToHost(const QString& host, quint16 port, bool encrypted)
{
    if (engine_->backend) {
        engine_->backend->connectToHost(host, port, encrypted);
        return;
    }
    // Without a backend the connection fails as a refused one does (an error,
    // then the socket is unconnected): afterwards, not inside this call,
    // unless the socket is aborted first.
    engine_->connecting = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!engine_->connecting)
                return;
            engine_->connecting = false;
            emit errorOccurred();
            emit stateChanged(State::Unconnected);
        },
        Qt::QueuedConnection);
}

TcpSocket::State TcpSocket::state() const
{
    return engine_->backend ? engine_->backend->state() : State::Unconnected;
}

bool TcpSocket::isEncrypted() const
{
    return engine_->backend && engine_->backend->isEncrypted();
}

QString TcpSocket::errorString() const
{
    return engine_->backend ? engine_->backend->errorString() : engine_->missing;
}

qint64 TcpSocket::bytesAvailable() const
{
    return engine_->backend ? engine_->backend->bytesAvailable() : 0;
}

QByteArray TcpSocket::read(qint64 maxSize)
{
    return engine_->backend ? engine_->backend->read(maxSize) : QByteArray();
}

QByteArray TcpSocket::readAll()
{
    return engine_->backend ? engine_->backend->readAll() : QByteArray();
}

qint64 TcpSocket::write(const QByteArray& bytes)
{
    return engine_->backend ? engine_->backend->write(bytes) : -1;
}

bool TcpSocket::flush()
{
    return engine_->backend && engine_->backend->flush();
}

void TcpSocket::disconnectFromHost()
{
    engine_->connecting = false;
    if (engine_->backend)
        engine_->backend->disconnectFromHost();
}

void TcpSocket::abort()
{
    engine_->connecting = false;
    if (engine_->backend)
        engine_->backend->abort();
}

} // namespace net
