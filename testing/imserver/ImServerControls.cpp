#include "ImServerControls.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

fakehttp::Response answer(const QJsonObject& body, int status = 200)
{
    return fakehttp::Response::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

} // namespace

ImServerControls::ImServerControls(FakeImServer& server)
    : server_(server)
{
    http_.route(
        "POST", QStringLiteral("/control/break-link"), [this](const fakehttp::Request& r) { return breakLink(r); });
    http_.route("POST", QStringLiteral("/control/drop"), [this](const fakehttp::Request& r) { return drop(r); });
    http_.route("POST", QStringLiteral("/control/hold"), [this](const fakehttp::Request& r) { return hold(r, true); });
    http_.route(
        "POST", QStringLiteral("/control/release"), [this](const fakehttp::Request& r) { return hold(r, false); });
    http_.route("POST", QStringLiteral("/control/acks"), [this](const fakehttp::Request& r) { return acks(r); });
}

fakehttp::Response ImServerControls::acks(const fakehttp::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString mode = body.value(QStringLiteral("mode")).toString();
    const qint64 delayMs = body.value(QStringLiteral("delayMs")).toInteger();
    if (mode == QLatin1String("immediate"))
        server_.setAckMode(FakeImServer::AckMode::Immediate);
    else if (mode == QLatin1String("never"))
        server_.setAckMode(FakeImServer::AckMode::Never);
    else if (mode == QLatin1String("delayed") && delayMs > 0)
        server_.setAckMode(FakeImServer::AckMode::Delayed, delayMs);
    else
        return answer({ { "error", "wants \"mode\": immediate, never, or delayed with \"delayMs\" above 0" } }, 400);
    return answer({ { "mode", mode } });
}

fakehttp::Response ImServerControls::hold(const fakehttp::Request& request, bool held)
{
    const QString to = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("to")).toString();
    if (to.isEmpty())
        return answer({ { "error", "wants \"to\"" } }, 400);
    if (!held)
        return answer({ { "released", server_.releaseDeliveries(to) } });
    server_.holdDeliveries(to);
    return answer({ { "held", server_.heldDeliveries(to) } });
}

fakehttp::Response ImServerControls::breakLink(const fakehttp::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString to = body.value(QStringLiteral("to")).toString();
    const QString from = body.value(QStringLiteral("from")).toString();
    const QString where = body.value(QStringLiteral("where")).toString();
    if (to.isEmpty() || from.isEmpty()
        || (where != QLatin1String("before-arrival") && where != QLatin1String("before-ack")))
        return answer({ { "error", "wants \"to\", \"from\" and \"where\" (before-arrival or before-ack)" } }, 400);
    server_.breakLinkAtNextPacket(to, from,
        where == QLatin1String("before-ack") ? FakeImServer::LinkBreak::BeforeAck
                                             : FakeImServer::LinkBreak::BeforeArrival);
    return answer({ { "online", server_.isOnline(to) } });
}

fakehttp::Response ImServerControls::drop(const fakehttp::Request& request)
{
    const QString uid = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("uid")).toString();
    if (uid.isEmpty())
        return answer({ { "error", "wants \"uid\"" } }, 400);
    server_.dropConnection(uid);
    return answer({ { "online", server_.isOnline(uid) } });
}
