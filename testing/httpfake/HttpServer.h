#pragma once
// A small HTTP/1.1 server for loopback tests and scripts/run: routes by method
// and path, keeps connections alive, and can be told to fail on purpose (drop
// the connection, answer 500, or never answer) and to answer late. Lives on the
// thread that created it; listens on 127.0.0.1 unless told otherwise.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

namespace fakehttp {

struct Request {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray target; // the request target as sent, still percent-encoded

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// What a route does instead of answering normally.
enum class Failure {
    None,
    Drop, // close the connection without a reply
    Http500, // answer 500 with an empty body
    Stall, // keep the connection open and never answer
};

struct Response {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers, sent as given
    Failure failure = Failure::None; // a route may fail this one request

    static Response json(const QByteArray& body, int status = 200) { return make(status, body, "application/json"); }
    static Response text(const QByteArray& body, int status = 200) { return make(status, body, "text/plain"); }
    static Response make(int status, const QByteArray& body, const QByteArray& contentType)
    {
        Response r;
        r.status = status;
        r.body = body;
        r.contentType = contentType;
        return r;
    }
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Response(const Request&)>;
    // A route that answers once it knows the answer (after asking another
    // server, say): it calls the answer function once, now or later.
    using Answer = std::function<void(const Response&)>;
    using LaterHandler = std::function<void(const Request&, Answer answer)>;

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    void route(const QByteArray& method, const QString& path, Handler handler);
    void routeLater(const QByteArray& method, const QString& path, LaterHandler handler);
    // Answers web pages of any origin, as public JSON-RPC nodes do: every
    // answer allows any origin, and a preflight (OPTIONS) is answered at once.
    void allowAnyOrigin() { anyOrigin_ = true; }
    // Answers the requests that no route matches (404 without one).
    void setFallback(Handler handler) { fallback_ = std::move(handler); }
    // Offered every new connection with its first bytes (peeked, not read);
    // returning true hands the socket over (a WebSocket upgrade, say).
    void setConnectionTaker(std::function<bool(QTcpSocket*, const QByteArray&)> taker) { taker_ = std::move(taker); }

    // Applies to requests on path (every path when empty) from now on; times < 0
    // means until changed, otherwise only the next `times` requests fail.
    void setFailure(const QString& path, Failure failure, int times = -1);
    // Holds every answer on path (every path when empty) back by ms of real time.
    void setDelayMs(const QString& path, int ms);
    // Keeps the answers on path back until releaseAnswers(path) sends them,
    // so that a test can close a page while its call is in flight.
    void holdAnswers(const QString& path) { held_.insert(path, {}); }
    // Sends them in the order they came, or the newest first (answers that
    // overtake one another on their way back).
    void releaseAnswers(const QString& path, bool newestFirst = false);
    // Answers on path being held back now.
    int heldCount(const QString& path) const { return held_.value(path).size(); }
    // Closes the connections that a Stall left open, so their clients see
    // the connection end instead of waiting for their own time-outs.
    void closeStalled();

    // Requests received on path (all paths when empty), failed ones included.
    int requestCount(const QString& path = {}) const;
    // The last request received on path (other paths may have been asked
    // since); an empty one when there was none.
    Request lastRequest(const QString& path) const;
    QList<Request> requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

signals:
    void requestReceived(const QString& path);
    // A route's handler has run for this request; its answer is about to go out.
    void requestHandled(const QString& path);

private:
    struct FailureRule {
        Failure failure = Failure::None;
        int times = -1;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, const Request& request);
    void answer(QTcpSocket* socket, const Request& request, Response response, bool keepAlive);
    void send(QTcpSocket* socket, const Response& response, bool keepAlive);
    Failure takeFailure(const QString& path);

    QTcpServer server_;
    QHash<QString, LaterHandler> routes_; // "METHOD path"
    Handler fallback_;
    bool anyOrigin_ = false;
    std::function<bool(QTcpSocket*, const QByteArray&)> taker_;
    QHash<QString, FailureRule> failures_;
    QHash<QString, int> delays_;
    struct Held {
        QPointer<QTcpSocket> socket;
        Response response;
        bool keepAlive = true;
    };
    QHash<QString, QList<Held>> held_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<Request> requests_;
    QList<QPointer<QTcpSocket>> stalled_;
};

} // namespace fakehttp
