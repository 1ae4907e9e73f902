#include "DirectoryLink.h"

#include "os/Log.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

namespace {

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

DirectoryLink::DirectoryLink(FakeImServer& server, const QUrl& directory)
    : server_(server)
    , directory_(directory)
{
    notices_.route("POST", QStringLiteral("/notice"), [this](const fakehttp::Request& r) { return notice(r); });
    server_.setCommonDataHandler(
        [this](const QString& fromUid, const QJsonObject& packet) { return take(fromUid, packet); });
    // The IM token of a login is one the directory's login call issued to that user.
    server_.setTokenCheck([this](const QString& uid, const QString& token, std::function<void(bool)> done) {
        post(QStringLiteral("/directory/token"), { { "uid", uid }, { "token", token } },
            [done = std::move(done)](const QJsonObject& answer) { done(answer.value("valid").toBool()); });
    });
    server_.setOfflineKeeper([this](const QString& uid, const QJsonObject& packet) { return keep(uid, packet); });
    // The directory keeps who is online for the records it gives out; the
    // user's friends who are connected hear of it at once (typeu 1 or 2).
    QObject::connect(&server_, &FakeImServer::presenceChanged, this, [this](const QString& uid, bool online) {
        post(QStringLiteral("/directory/presence"), { { "uid", uid }, { "online", online } },
            [this, uid, online](const QJsonObject& answer) {
                for (const QJsonValue& friendUid : answer.value("friends").toArray())
                    server_.sendPresence(friendUid.toString(), uid, online);
            });
    });
}

bool DirectoryLink::start(QString* error, int timeoutMs)
{
    if (!notices_.listen()) {
        *error = QStringLiteral("cannot listen for the directory's notices");
        return false;
    }
    QEventLoop loop;
    bool registered = false;
    QJsonObject groups;
    post(QStringLiteral("/directory/im-server"), { { "notices", notices_.baseUrl() + QStringLiteral("/notice") } },
        [&](const QJsonObject& answer) {
            registered = answer.contains("groups");
            groups = answer.value("groups").toObject();
            loop.quit();
        });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!registered) {
        *error = QStringLiteral("the directory at %1 did not answer").arg(directory_.toString());
        return false;
    }
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QStringList members;
        for (const QJsonValue& uid : it.value().toArray())
            members << uid.toString();
        server_.setGroupMembers(it.key(), members);
    }
    return true;
}

void DirectoryLink::post(const QString& path, const QJsonObject& body, std::function<void(const QJsonObject&)> done)
{
    QUrl url = directory_;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, path, done] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            Log::warn(QStringLiteral("[FAKE-IM] the directory refused %1: %2").arg(path, reply->errorString()));
        done(QJsonDocument::fromJson(reply->readAll()).object());
    });
}

bool DirectoryLink::keep(const QString& uid, const QJsonObject& packet)
{
    const int typeu = packet.value(QStringLiteral("typeu")).toInt();
    // A friend request waits in the directory's list of the user's requests,
    // which the user pulls after the login.
    if (typeu == 7)
        return true;
    // Chat messages wait for the user's offline pull, in the order kept.
    if (typeu != 3 && typeu != 43 && typeu != 45)
        return false;
    offlineQueue_.append({ { "to", uid }, { "packet", packet } });
    if (offlineQueue_.size() == 1)
        postNextOffline();
    return true;
}

void DirectoryLink::postNextOffline()
{
    if (offlineQueue_.isEmpty())
        return;
    post(QStringLiteral("/directory/offline"), offlineQueue_.first(), [this](const QJsonObject&) {
        offlineQueue_.removeFirst();
        postNextOffline();
    });
}

bool DirectoryLink::take(const QString& fromUid, const QJsonObject& packet)
{
    const int typeu = packet.value(QStringLiteral("typeu")).toInt();
    const QJsonObject body
        = QJsonDocument::fromJson(packet.value(QStringLiteral("dataContent")).toString().toUtf8()).object();
    if (typeu == 5) {
        const QString to = body.value(QStringLiteral("friendUserUid")).toString();
        post(QStringLiteral("/directory/friend-request"),
            { { "from", fromUid }, { "to", to }, { "greeting", body.value(QStringLiteral("desc")) } },
            [this, to](const QJsonObject& answer) {
                const QJsonObject requester = answer.value("requester").toObject();
                if (!requester.isEmpty())
                    server_.deliver(to, FakeImServer::commonData(QStringLiteral("0"), to, compact(requester), 7));
            });
        return true;
    }
    if (typeu == 8 || typeu == 9) {
        // The request's sender is "srcUserUid"; the one answering is the packet's sender.
        const QString requesterUid = body.value(QStringLiteral("srcUserUid")).toString();
        const bool accept = typeu == 8;
        post(QStringLiteral("/directory/friend-answer"),
            { { "from", fromUid }, { "requester", requesterUid }, { "accept", accept } },
            [this, fromUid, requesterUid, accept](const QJsonObject& answer) {
                if (!answer.value("answered").toBool())
                    return;
                const QString answerer = compact(answer.value("answerer").toObject());
                if (!accept) {
                    server_.deliver(
                        requesterUid, FakeImServer::commonData(QStringLiteral("0"), requesterUid, answerer, 12));
                    return;
                }
                server_.deliver(
                    requesterUid, FakeImServer::commonData(QStringLiteral("0"), requesterUid, answerer, 10));
                server_.deliver(fromUid,
                    FakeImServer::commonData(
                        QStringLiteral("0"), fromUid, compact(answer.value("requester").toObject()), 10));
            });
        return true;
    }
    return false;
}

fakehttp::Response DirectoryLink::notice(const fakehttp::Request& request)
{
    const QJsonObject n = QJsonDocument::fromJson(request.body).object();
    if (n.contains("gid")) {
        QStringList members;
        for (const QJsonValue& uid : n.value("members").toArray())
            members << uid.toString();
        server_.setGroupMembers(n.value("gid").toString(), members);
    } else if (n.contains("to")) {
        const QString to = n.value("to").toString();
        server_.deliver(to,
            FakeImServer::commonData(QStringLiteral("0"), to, n.value("content").toString(), n.value("typeu").toInt()));
    } else {
        return fakehttp::Response::json("{\"error\":\"not a notice\"}", 400);
    }
    return fakehttp::Response::json("{}");
}
