#pragma once
// Plain file downloads into a folder (voices, short videos). Main thread; the
// completion comes on the main thread, exactly once.
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <functional>

class FileDownloadHelper {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Complete = std::function<void(bool ok, const QString& savedPath)>;

    // GETs the URL into toDir (made when missing) under the name the server
    // suggests, reduced to a safe base name; returns the running transfer.
    static QPointer<QNetworkReply> downloadCommonFile(const QString& url, const QString& toDir, Progress pg,
                                                      Complete complete);
};
