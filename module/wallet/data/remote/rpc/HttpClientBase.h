#pragma once
// The wallet's HTTP client seam: one request in, one whole response out. The
// platform client, the logging wrapper and test doubles implement it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // A body that is sent as a stream or in parts: traces leave it out and its
    // answer is handed back as the inner client gave it.
    bool streamed = false;
    // 0: no time-out of our own.
    int timeoutMs = 0;

    QByteArray header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
};

struct HttpResponse {
    int statusCode = 0;
    QString reasonPhrase;
    HttpHeaders headers;
    QByteArray body;
    qint64 contentLength = -1;
    bool isRedirect = false;
    bool persistentConnection = true;
    HttpRequest request;

    // The first header of that name, any case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

class HttpClientBase {
public:
    virtual ~HttpClientBase() = default;
    // Fails (WalletCoreError) on transport errors and time-outs; any status is an answer.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
    virtual void close() { }

    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QByteArray body, int timeoutMs = 0);
};
