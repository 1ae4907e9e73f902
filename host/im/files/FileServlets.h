#pragma once
// Where the file servlets live and how their URLs are made. The web base is the
// IM server's (the REST endpoint's base) followed by "/sparrowtalk-pro/".
// Safe from any thread.
#include <QString>
#include <QStringList>

namespace net {
class Request;
}

class FileServlets {
public:
    // "<web base>/sparrowtalk-pro/"
    static QString webBase();
    // webBase() followed by the servlet name.
    static QString servletUrl(const QString& servlet);
    // The text sent as "token" by the uploads that are not chunk uploads.
    static QString tokenPlaceholder();
    // Request time-out of uploads ("imfiles.uploadTimeoutMs", 20 s by default).
    static int uploadTimeoutMs();
    // The download URL of a catalogue key filled with the values, each one
    // percent-encoded so that a name from a peer cannot add query keys.
    static QString downloadUrl(const QString& key, const QStringList& values);
    // The same with values the caller has already made safe for a query.
    static QString fillDownloadUrl(const QString& key, const QStringList& encodedValues);

    // The HTTPS set-up for an https URL, and the IM token as "Authorization"
    // only when the request goes to the IM server itself (same scheme, host and
    // port as the web base): a URL from elsewhere never receives the token.
    static void setupRequest(net::Request* request);
    static bool isOwnServer(const QString& url);

    // The logged-in IM user's uid (the local user), null when there is none.
    static QString localUid();
    // The IM core's current login user id, null when there is none.
    static QString currentLoginUserId();
};
