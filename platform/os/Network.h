#pragma once
// HTTP in this layer's own types: a request, the reply to it and the manager
// that sends requests. The transfers are Qt Network's, in a backend library
// of their own (tolvana_network_backend) that the first manager opens from
// the bundle folder, so that the program starts without Qt Network and the
// libraries under it. Without the backend every request fails, afterwards,
// as one that found no network ("Network support is not available: ...").
//
// The names follow Qt Network's, so that code reads as it did: a reply is
// made by its manager (and is its child), reports finished() once, and is
// deleted by whoever took it, with deleteLater(). Main thread only (a
// manager and its replies live on the thread that made the manager).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace net {

class Reply;

// A request's headers as Qt names them; the backend writes them as HTTP does.
enum class Header {
    ContentType,
    ContentLength,
    ContentDisposition,
    UserAgent,
    Location,
    LastModified,
};

enum class RedirectPolicy {
    // Redirects are followed unless they go from https to http (the default).
    NoLessSafe,
    // Redirects are handed to the caller as the reply (its status and Location).
    Manual,
};

// A cookie a manager sends where it belongs (its domain and path).
struct Cookie {
    QByteArray name;
    QByteArray value;
    QString domain; // empty: the host of the request it came with
    QString path = QStringLiteral("/");
    bool secure = false;
    bool httpOnly = false;
    QDateTime expiry; // invalid: for this session
};

class Request {
public:
    Request() = default;
    explicit Request(const QUrl& url)
        : url_(url)
    {
    }

    QUrl url() const { return url_; }
    void setUrl(const QUrl& url) { url_ = url; }

    // A header by its name; setting one again replaces it, a null value removes
    // it (an empty one, QByteArray(""), is sent empty, as Qt does).
    void setRawHeader(const QByteArray& name, const QByteArray& value);
    QByteArray rawHeader(const QByteArray& name) const;
    bool hasRawHeader(const QByteArray& name) const { return !rawHeader(name).isNull(); }
    const QList<std::pair<QByteArray, QByteArray>>& rawHeaders() const { return headers_; }
    // The header Qt writes for `header` (a number for the length, text otherwise).
    void setHeader(Header header, const QVariant& value);
    QVariant header(Header header) const;

    // Milliseconds without any data after which the transfer fails with
    // TimeoutError; 0 leaves the manager's.
    void setTransferTimeout(int ms) { transferTimeout_ = ms; }
    int transferTimeout() const { return transferTimeout_; }
    void setRedirectPolicy(RedirectPolicy policy) { redirectPolicy_ = policy; }
    RedirectPolicy redirectPolicy() const { return redirectPolicy_; }

private:
    QUrl url_;
    QList<std::pair<QByteArray, QByteArray>> headers_;
    int transferTimeout_ = 0;
    RedirectPolicy redirectPolicy_ = RedirectPolicy::NoLessSafe;
};

// One part of a multipart/form-data body: its headers and a body given as
// bytes or as a file read while it is sent.
struct HttpPart {
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString bodyFile; // when set, the body is this file's content

    void setRawHeader(const QByteArray& name, const QByteArray& value) { headers.append({ name, value }); }
    void setHeader(Header header, const QVariant& value);
    void setBody(const QByteArray& bytes) { body = bytes; }
    void setBodyFile(const QString& path) { bodyFile = path; }
};
using MultiPart = QList<HttpPart>;

class Reply : public QObject {
    Q_OBJECT
public:
    // Qt Network's values, so that logs and stored codes read the same.
    enum NetworkError {
        NoError = 0,
        ConnectionRefusedError = 1,
        RemoteHostClosedError = 2,
        HostNotFoundError = 3,
        TimeoutError = 4,
        OperationCanceledError = 5,
        SslHandshakeFailedError = 6,
        TemporaryNetworkFailureError = 7,
        NetworkSessionFailedError = 8,
        BackgroundRequestNotAllowedError = 9,
        TooManyRedirectsError = 10,
        InsecureRedirectError = 11,
        UnknownNetworkError = 99,
        ProxyConnectionRefusedError = 101,
        ProxyConnectionClosedError = 102,
        ProxyNotFoundError = 103,
        ProxyTimeoutError = 104,
        ProxyAuthenticationRequiredError = 105,
        UnknownProxyError = 199,
        ContentAccessDenied = 201,
        ContentOperationNotPermittedError = 202,
        ContentNotFoundError = 203,
        AuthenticationRequiredError = 204,
        ContentReSendError = 205,
        ContentConflictError = 206,
        ContentGoneError = 207,
        UnknownContentError = 299,
        ProtocolUnknownError = 301,
        ProtocolInvalidOperationError = 302,
        ProtocolFailure = 399,
        InternalServerError = 401,
        OperationNotImplementedError = 402,
        ServiceUnavailableError = 403,
        UnknownServerError = 499,
    };

    using QObject::QObject;

    virtual NetworkError error() const = 0;
    virtual QString errorString() const = 0;
    virtual bool isFinished() const = 0;
    bool isRunning() const { return !isFinished(); }
    // Ends the transfer: finished() follows with OperationCanceledError
    // (when it had not finished yet).
    virtual void abort() = 0;

    virtual QUrl url() const = 0;
    // The answer's status and its phrase; 0 and empty while none came.
    virtual int httpStatus() const = 0;
    virtual QString httpReasonPhrase() const = 0;
    virtual QByteArray rawHeader(const QByteArray& name) const = 0;
    bool hasRawHeader(const QByteArray& name) const { return !rawHeader(name).isNull(); }
    virtual QList<std::pair<QByteArray, QByteArray>> rawHeaderPairs() const = 0;
    virtual QVariant header(Header header) const = 0;

    // The body received and not yet read.
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxSize) = 0;
    virtual QByteArray readAll() = 0;

signals:
    // Once, when the transfer ended (also after abort() and on failures).
    void finished();
    void readyRead();
    // The status and headers came (or changed, after a redirect).
    void metaDataChanged();
    void downloadProgress(qint64 received, qint64 total);
    void uploadProgress(qint64 sent, qint64 total);
};

// A TCP connection, plain or with TLS (the peer's certificate checked against
// the system's trust store, or the host's name refused). Signals and calls as
// Qt's socket's; state changes and failures come afterwards, never inside the
// call that caused them.
class TcpSocket : public QObject {
    Q_OBJECT
public:
    enum class State { Unconnected, HostLookup, Connecting, Connected, Closing };
    Q_ENUM(State)

    explicit TcpSocket(QObject* parent = nullptr);
    ~TcpSocket() override;

    // With `encrypted`, encrypted() follows connected() once TLS stands.
    void connectToHost(const QString& host, quint16 port, bool encrypted);
    State state() const;
    bool isEncrypted() const;
    QString errorString() const;

    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxSize);
    QByteArray readAll();
    // The bytes queued (-1 when not connected).
    qint64 write(const QByteArray& bytes);
    bool flush();
    // Closes once what was written is sent.
    void disconnectFromHost();
    // Closes at once, dropping what was not sent.
    void abort();

signals:
    void connected();
    void encrypted();
    void readyRead();
    void disconnected();
    void stateChanged(net::TcpSocket::State state);
    // A connection refused, lost or failing its TLS (errorString() says which).
    void errorOccurred();

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

class AccessManager : public QObject {
    Q_OBJECT
public:
    explicit AccessManager(QObject* parent = nullptr);
    ~AccessManager() override;

    // Each reply is a child of this manager until taken (deleteLater()).
    Reply* get(const Request& request);
    Reply* head(const Request& request);
    Reply* post(const Request& request, const QByteArray& body);
    // A multipart/form-data body (its content type and boundary are set).
    Reply* post(const Request& request, const MultiPart& parts);
    Reply* put(const Request& request, const QByteArray& body);
    Reply* deleteResource(const Request& request);
    Reply* sendCustomRequest(const Request& request, const QByteArray& verb, const QByteArray& body = {});

    // For every request without a timeout of its own (0: none).
    void setTransferTimeout(int ms);
    // The cookies this manager starts with; it keeps what servers set.
    void setCookies(const QList<Cookie>& cookies);
    // A user name and password when a server asks for `url` and `realm`; none gives up.
    using SignIn = std::function<std::optional<std::pair<QString, QString>>(const QUrl& url, const QString& realm)>;
    void setSignIn(SignIn signIn);

    // Whether requests go out: false when the backend cannot be opened (why).
    static bool isAvailable(QString* why = nullptr);

private:
    Reply* send(const QByteArray& verb, const Request& request, const QByteArray& body, const MultiPart* parts);
    // As the application is destroyed: the managers it owns go, and every
    // other one of its thread lets go of its backend.
    static void endWithTheApplication();

    struct Engine;
    std::unique_ptr<Engine> engine_;
};

} // namespace net
