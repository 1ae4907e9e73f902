#pragma once
// The IM server fake's side of its link with the IM REST fake of the same
// world (httpfake/ImServerLink.h): friend requests and their answers are kept
// there and told to both sides from here (typeu 7, 10, 12), groups and their
// members come from there, and its notices (a group's members, an invitation)
// arrive at a small HTTP listener of this side. Logins are checked against
// the IM tokens the directory issued, and chat messages kept for a user
// without a connection go to the directory for the user's offline pull.
#include "FakeImServer.h"
#include "httpfake/HttpServer.h"

#include <QNetworkAccessManager>
#include <QUrl>

class DirectoryLink : public QObject {
public:
    DirectoryLink(FakeImServer& server, const QUrl& directory);

    // Listens for notices and registers with the directory, waiting at most
    // timeoutMs for its answer; false with error when either fails.
    bool start(QString* error, int timeoutMs = 20000);

private:
    // Takes the server-side commands the directory answers; false for the others.
    bool take(const QString& fromUid, const QJsonObject& packet);
    // Hands a packet kept for a user without a connection to the directory
    // when it keeps that kind; false for the kinds this server keeps itself.
    bool keep(const QString& uid, const QJsonObject& packet);
    void postNextOffline();
    void post(const QString& path, const QJsonObject& body, std::function<void(const QJsonObject&)> done);
    fakehttp::Response notice(const fakehttp::Request& request);

    FakeImServer& server_;
    QUrl directory_;
    fakehttp::HttpServer notices_;
    QNetworkAccessManager network_;
    // Kept chat messages on their way to the directory, one request at a time
    // so that they arrive in the order kept.
    QList<QJsonObject> offlineQueue_;
};
