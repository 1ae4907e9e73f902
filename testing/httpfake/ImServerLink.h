#pragma once
// The IM REST fake's side of its link with the IM server fake of the same
// world (tolvana-fake-imserver --directory): what one real server does with
// its one store, two fakes do over loopback HTTP.
//   POST /directory/im-server   {"notices": url}: the IM server takes notices
//                               there; the answer holds every group's members
//                               ({"groups": {gid: [uid, ...]}})
//   POST /directory/friend-request {"from", "to", "greeting"}: a request sent
//                               through the IM server, kept for "to"; the
//                               answer holds the requester's record
//   POST /directory/friend-answer {"from", "requester", "accept"}: "from"
//                               answered the request; the answer holds
//                               "answered" and both records
//   POST /directory/presence    {"uid", "online"}: the user's first connection
//                               logged in or its last one closed; records
//                               carry it as "liveStatus"; the answer holds the
//                               user's friends ({"friends": [uid, ...]})
//   POST /directory/token       {"uid", "token"}: whether the IM token is one
//                               the login call issued to the user ({"valid"})
//   POST /directory/offline     {"to", "packet"}: a chat message (typeu 3, 43
//                               or 45) the IM server kept for a user without a
//                               connection, for the user's offline pull
// Notices to the IM server: {"gid", "members"} after a group changed, and
// {"to", "typeu", "content"} for a member invited into a group (typeu 46),
// and for the members of a group its owner renamed (51), dismissed (48) or
// removed someone from (49 to the removed, 50 to the others).
#include "FakeImRest.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace fakehttp {

class ImServerLink : public QObject {
public:
    ImServerLink(HttpServer& server, FakeImRest& rest);

private:
    void notify(const QJsonObject& notice);
    QJsonObject recordOf(const QString& uid) const;

    FakeImRest& rest_;
    QNetworkAccessManager network_;
    QUrl notices_;
};

} // namespace fakehttp
