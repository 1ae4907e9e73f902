#include "ImServerLink.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace fakehttp {

namespace {

QJsonObject bodyOf(const Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

Response reply(const QJsonObject& body, int status = 200)
{
    return Response::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

} // namespace

ImServerLink::ImServerLink(HttpServer& server, FakeImRest& rest)
    : rest_(rest)
{
    server.route("POST", QStringLiteral("/directory/im-server"), [this](const Request& r) {
        const QUrl notices(bodyOf(r).value("notices").toString());
        if (!notices.isValid() || notices.scheme() != QLatin1String("http"))
            return reply({ { "error", "notices must be an http address" } }, 400);
        notices_ = notices;
        QJsonObject groups;
        for (const QString& gid : rest_.groupIds())
            groups.insert(gid, QJsonArray::fromStringList(rest_.groupMembers(gid)));
        return reply({ { "groups", groups } });
    });
    server.route("POST", QStringLiteral("/directory/friend-request"), [this](const Request& r) {
        const QJsonObject body = bodyOf(r);
        const QString from = body.value("from").toString();
        const QString to = body.value("to").toString();
        if (rest_.publicUser(from).isEmpty() || rest_.publicUser(to).isEmpty())
            return reply({ { "error", "no such user" } }, 404);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString greeting = body.value("greeting").toString();
        rest_.addFriendRequest(to, from, now, greeting);
        QJsonObject requester = recordOf(from);
        requester.insert("ex10", QString::number(now));
        if (!greeting.isEmpty())
            requester.insert("ex1", greeting);
        return reply({ { "requester", requester } });
    });
    server.route("POST", QStringLiteral("/directory/friend-answer"), [this](const Request& r) {
        const QJsonObject body = bodyOf(r);
        const QString from = body.value("from").toString();
        const QString requester = body.value("requester").toString();
        const bool answered = rest_.answerFriendRequest(from, requester, body.value("accept").toBool());
        return reply(
            { { "answered", answered }, { "requester", recordOf(requester) }, { "answerer", recordOf(from) } });
    });
    server.route("POST", QStringLiteral("/directory/presence"), [this](const Request& r) {
        const QJsonObject body = bodyOf(r);
        const QString uid = body.value("uid").toString();
        if (rest_.publicUser(uid).isEmpty())
            return reply({ { "error", "no such user" } }, 404);
        rest_.setOnline(uid, body.value("online").toBool());
        return reply({ { "friends", QJsonArray::fromStringList(rest_.roster(uid)) } });
    });
    server.route("POST", QStringLiteral("/directory/token"), [this](const Request& r) {
        const QJsonObject body = bodyOf(r);
        const QString uid = body.value("uid").toString();
        return reply({ { "valid", !uid.isEmpty() && rest_.uidForToken(body.value("token").toString()) == uid } });
    });
    server.route("POST", QStringLiteral("/directory/offline"), [this](const Request& r) {
        const QJsonObject body = bodyOf(r);
        const QString to = body.value("to").toString();
        if (rest_.publicUser(to).isEmpty())
            return reply({ { "error", "no such user" } }, 404);
        rest_.keepOfflinePacket(to, body.value("packet").toObject());
        return reply({});
    });
    rest_.setGroupNotice([this](const QString& to, int typeu, const QString& content) {
        notify({ { "to", to }, { "typeu", typeu }, { "content", content } });
    });
    rest_.setGroupChanged([this](const QString& gid, const QStringList& invited, const QString& byUid) {
        notify({ { "gid", gid }, { "members", QJsonArray::fromStringList(rest_.groupMembers(gid)) } });
        const QString inviter = rest_.publicUser(byUid).value("nickname").toString();
        for (const QString& uid : invited) {
            QJsonObject notice = rest_.groupFor(gid, uid);
            notice.insert("inviteBeUid", byUid);
            notice.insert("initveBeNickName", inviter);
            notify({ { "to", uid }, { "typeu", 46 },
                { "content", QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Compact)) } });
        }
    });
}

QJsonObject ImServerLink::recordOf(const QString& uid) const
{
    return rest_.publicUser(uid);
}

void ImServerLink::notify(const QJsonObject& notice)
{
    if (notices_.isEmpty())
        return;
    QNetworkRequest request(notices_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* sent = network_.post(request, QJsonDocument(notice).toJson(QJsonDocument::Compact));
    QObject::connect(sent, &QNetworkReply::finished, sent, &QObject::deleteLater);
}

} // namespace fakehttp
