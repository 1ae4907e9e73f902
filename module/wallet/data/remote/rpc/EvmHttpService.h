#pragma once
// The EVM node transport: one JSON-RPC body, one POST to the node URL, an
// answer within three seconds.
#include "HttpClientBase.h"

#include <QJsonValue>
#include <memory>

class EvmHttpService {
public:
    static constexpr int kTimeoutMs = 3000;

    // Without a client, a plain platform client (no channel header, no traces).
    EvmHttpService(QString url, std::shared_ptr<HttpClientBase> client = {});

    // The parsed answer of a 2xx status; any other status, a time-out or a
    // transport failure throws WalletCoreError with the node's message.
    QCoro::Task<QJsonValue> doRequest(QByteArray body);
    QString url() const { return url_; }

private:
    QString url_;
    std::shared_ptr<HttpClientBase> client_;
};
