#include "FaultProxy.h"

#include "AnvilNode.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace evmnode {

namespace {

QByteArray errorAnswer(const QJsonValue& id, int code, const QString& message)
{
    const QJsonObject answer { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), id },
        { QStringLiteral("error"),
            QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } } };
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray resultAnswer(const QJsonValue& id, const QJsonValue& result)
{
    const QJsonObject answer { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), id },
        { QStringLiteral("result"), result } };
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

} // namespace

FaultProxy::FaultProxy(AnvilNode& node)
    : node_(node)
{
    server_.route("POST", QStringLiteral("/"), [this](const fakehttp::Request& r) { return handle(r); });
    // Dapp pages read the chain from the node themselves.
    server_.allowAnyOrigin();
}

bool FaultProxy::listen()
{
    return server_.listen();
}

void FaultProxy::setStall(bool on)
{
    server_.setFailure(QString(), on ? fakehttp::Failure::Stall : fakehttp::Failure::None);
}

void FaultProxy::setResult(const QString& method, const QJsonValue& result)
{
    if (result.isUndefined())
        results_.remove(method);
    else
        results_.insert(method, result);
}

void FaultProxy::setRewrite(const QString& method, std::function<QJsonValue(const QJsonValue&)> rewrite)
{
    if (rewrite)
        rewrites_.insert(method, std::move(rewrite));
    else
        rewrites_.remove(method);
}

QList<QByteArray> FaultProxy::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const fakehttp::Request& r : server_.requests())
        values.append(r.header(name));
    return values;
}

fakehttp::Response FaultProxy::handle(const fakehttp::Request& request)
{
    const QJsonObject call = QJsonDocument::fromJson(request.body).object();
    const QString method = call.value(QStringLiteral("method")).toString();
    const QJsonValue id = call.value(QStringLiteral("id"));
    methods_.append(method);
    lastParams_.insert(method, call.value(QStringLiteral("params")).toArray());

    if (revertCalls_ && method == QLatin1String("eth_call"))
        return fakehttp::Response::json(errorAnswer(id, 3, QStringLiteral("execution reverted")));
    if (failEstimate_ && method == QLatin1String("eth_estimateGas"))
        return fakehttp::Response::json(errorAnswer(id, -32000, QStringLiteral("gas required exceeds allowance")));
    if (results_.contains(method))
        return fakehttp::Response::json(resultAnswer(id, results_.value(method)));

    QByteArray answer;
    try {
        answer = node_.post(request.body);
    } catch (const std::exception& e) {
        return fakehttp::Response::json(errorAnswer(id, -32603, QString::fromUtf8(e.what())), 502);
    }
    if (!unanswered_.isEmpty() && method == unanswered_) {
        fakehttp::Response late = fakehttp::Response::json(answer);
        late.failure = fakehttp::Failure::Stall;
        return late;
    }
    if (const auto rewrite = rewrites_.value(method)) {
        QJsonObject object = QJsonDocument::fromJson(answer).object();
        if (object.contains(QStringLiteral("result"))) {
            object.insert(QStringLiteral("result"), rewrite(object.value(QStringLiteral("result"))));
            answer = QJsonDocument(object).toJson(QJsonDocument::Compact);
        }
    }
    return fakehttp::Response::json(answer);
}

} // namespace evmnode
