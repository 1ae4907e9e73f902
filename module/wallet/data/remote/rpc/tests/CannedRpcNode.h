#pragma once
// A loopback JSON-RPC node whose answers the test sets per method, for
// answers no real node gives (odd numbers, huge simulations). It echoes each
// request's id and keeps the requests it saw.
#include "httpfake/HttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace chaintest {

class CannedRpcNode {
public:
    CannedRpcNode()
    {
        server.route("POST", QStringLiteral("/"), [this](const fakehttp::Request& request) {
            const QJsonObject call = QJsonDocument::fromJson(request.body).object();
            const QString method = call.value(QStringLiteral("method")).toString();
            calls.append(call);
            QJsonObject answer { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                { QStringLiteral("id"), call.value(QStringLiteral("id")) } };
            if (results.contains(method))
                answer.insert(QStringLiteral("result"), results.value(method));
            else
                answer.insert(QStringLiteral("error"),
                    QJsonObject { { QStringLiteral("code"), -32601 },
                        { QStringLiteral("message"), QStringLiteral("Method not found") } });
            return fakehttp::Response::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        });
    }
    bool listen() { return server.listen(); }
    QString url() const { return server.baseUrl() + QLatin1Char('/'); }
    // The params of the last call of `method`.
    QJsonArray lastParams(const QString& method) const
    {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->value(QStringLiteral("method")).toString() == method)
                return it->value(QStringLiteral("params")).toArray();
        return {};
    }

    fakehttp::HttpServer server;
    QMap<QString, QJsonValue> results;
    QList<QJsonObject> calls;
};

} // namespace chaintest
