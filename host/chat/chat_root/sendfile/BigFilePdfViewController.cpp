#include "chat/chat_root/sendfile/BigFilePdfViewController.h"

#include "app/LanguageManager.h"
#include "os/Log.h"
#include "veneer/WebSurface.h"

#include <QVBoxLayout>

BigFilePdfViewController::BigFilePdfViewController(const QString& title, const QString& path, QObject* parent)
    : ViewController(parent)
    , file_(QUrl::fromLocalFile(path))
{
    setObjectName(QStringLiteral("bigFile.pdfPreview"));
    setTitle(title);
}

BigFilePdfViewController::~BigFilePdfViewController()
{
    // The page goes while this screen still exists.
    delete webView_;
}

bool BigFilePdfViewController::allowsRequest(const QUrl& url, const QUrl& file)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file"))
        return url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == file;
    // The viewer's own pages and the data it makes from the file.
    return scheme == QLatin1String("chrome-extension") || scheme == QLatin1String("chrome")
        || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

void BigFilePdfViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    // A private profile: nothing of the document stays on disk after the screen.
    veneer::WebSurface::Settings settings;
    settings.privateProfile = true;
    settings.scripts = false;
    settings.scriptsOpenWindows = false;
    settings.localContentReachesRemote = false;
    settings.localContentReachesFiles = false;
    settings.plugins = true;
    settings.pdfViewer = true;
    settings.pageIcons = false;
    settings.newWindowsStayHere = false;
    const QUrl file = file_;
    veneer::WebSurface::Handlers handlers;
    // Every request of the page passes here, the PDF viewer's included.
    handlers.request = [file](const QUrl& url) { return allowsRequest(url, file); };
    // Links inside the document go nowhere: the page stays on the file.
    handlers.navigation = [file](const QUrl& url, bool isMainFrame) { return !isMainFrame || url == file; };
    QString error;
    webView_ = veneer::WebSurface::create(settings, std::move(handlers), view(), &error);
    if (!webView_) {
        Log::error(QStringLiteral("【BigFilePdfViewController】the web engine cannot be opened: %1").arg(error));
        layout->addWidget(veneer::WebSurface::unavailableNotice(
            LanguageManager::sharedManager().localizedString(QStringLiteral("web_view_unavailable")), view()));
        return;
    }
    webView_->setObjectName(QStringLiteral("bigFile.pdf"));
    layout->addWidget(webView_);
    webView_->load(file_);
}
