#pragma once
// The phone's background download service: a file fetched from an address
// into a folder under a name while the app goes on. The file appears whole or
// not at all (it is written beside under a hidden name and renamed once
// complete), never over another file (a name in use gets " (1)", " (2)", ...
// before its extension), and a local notification tells the user where it
// arrived, or that it did not. Main thread only.
#include "os/Network.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

class BackgroundDownloads {
public:
    struct Result {
        bool ok = false;
        // Where the file arrived (ok), else why it did not.
        QString path;
        QString error;
    };
    // The notification's titles; its text is the file's path (or name).
    struct Notice {
        QString done;
        QString failed;
    };

    // What a page had, for a file it offers: its cookies (sent where they
    // belong, after a redirect too) and its sign-in answers, given when a
    // server asks, for its address and realm, once each. A download with a
    // session fetches on its own, sharing no cookies or sign-ins with others.
    struct Session {
        QList<net::Cookie> cookies;
        // The user name and password for the server of `url` and `realm`; none gives up.
        net::AccessManager::SignIn signIn;
    };

    static BackgroundDownloads& instance();

    // A plain file name made of `name`: folders, control characters and
    // leading dots removed; `fallback` when nothing usable is left.
    static QString safeFileName(const QString& name, const QString& fallback);
    // The name a download of `url` takes: the last part of its path (after
    // its last "/"), made safe; `fallback` for a path ending in "/" and for
    // a data address.
    static QString fileNameOf(const QUrl& url, const QString& fallback);

    // Starts fetching `url` (http, https or data) into `directory` (made when
    // missing) under `fileName` (made safe); `done` runs when it ends. False,
    // with the reason, when it cannot be queued.
    bool enqueue(const QUrl& url, const QString& directory, const QString& fileName, const Notice& notice,
        std::function<void(const Result& result)> done = {}, QString* error = nullptr,
        std::optional<Session> session = std::nullopt);

    // Downloads started and not yet ended.
    int running() const { return running_; }

private:
    BackgroundDownloads() = default;
    net::AccessManager* network();
    // A manager of its own for one download with a session; it goes with the download.
    static net::AccessManager* networkFor(const Session& session);

    net::AccessManager* network_ = nullptr;
    int running_ = 0;
};
