#pragma once
// The Tron full-node transport: one JSON body POSTed to the node URL joined
// with the request's path ("wallet/getaccount" and the others), an answer
// within three seconds.
#include "HttpClientBase.h"

#include <QJsonObject>
#include <memory>

class TronHttpService {
public:
    static constexpr int kTimeoutMs = 3000;

    TronHttpService(QString rpcUrl, std::shared_ptr<HttpClientBase> httpclient = {});

    // The answer object of a 2xx status. Another status, a time-out, a
    // transport failure, an answer that is not an object, or one holding an
    // "Error" key (its text is the message) throws WalletCoreError.
    QCoro::Task<QJsonObject> doRequest(QString path, QByteArray body);

    // rpcUrl + path, with exactly one "/" between them.
    QString urlFor(const QString& path) const;
    QString rpcUrl() const { return rpcUrl_; }

private:
    QString rpcUrl_;
    std::shared_ptr<HttpClientBase> httpclient_;
};
