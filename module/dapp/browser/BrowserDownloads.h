#pragma once
// Downloads from the browser, handed to the platform's background
// downloader: a page's own download goes to the app's temporary folder, a
// picture saved from a long press to the user's downloads folder (the
// phone's external storage). The file takes the last part of its address's
// path as its name, and carries the page's session (a file behind the
// page's sign-in arrives as the page would get it). The user hears when it arrived or failed: the platform's
// notification, and a message over the browser while it is on screen.
// UI thread only.
#include <QString>
#include <QUrl>

class QWidget;

namespace veneer {
class WebSurface;
}

namespace browser::downloads {

// The file name of a download of `url`: the text after its path's last "/",
// made a plain file name (`fallback` when nothing is left of it).
QString fileNameOf(const QUrl& url, const QString& fallback = QStringLiteral("download"));
// Queues the download into `directory`; false when it cannot be queued
// (the user is told nothing then). `context` places the message. With the
// page it is for, the file is fetched with what the page's session holds
// for it: its cookies and the sign-ins given to its servers.
bool queue(QWidget* context, const QUrl& url, const QString& directory, const QString& fileName,
    const veneer::WebSurface* page = nullptr);

} // namespace browser::downloads
