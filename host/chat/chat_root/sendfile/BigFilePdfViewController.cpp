#include "chat/chat_root/sendfile/BigFilePdfViewController.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Every request of the page passes here, the PDF viewer's included.
class PdfRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    PdfRequestGuard(const QUrl& file, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , file_(file)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!BigFilePdfViewController::allowsRequest(info.requestUrl(), file_))
            info.block(true);
    }

private:
    QUrl file_;
};

// Links inside the document go nowhere: the page stays on the file.
class PdfPage : public QWebEnginePage {
public:
    PdfPage(QWebEngineProfile* profile, const QUrl& file, QObject* parent)
        : QWebEnginePage(profile, parent)
        , file_(file)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !isMainFrame || url == file_;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl file_;
};

} // namespace

BigFilePdfViewController::BigFilePdfViewController(const QString& title, const QString& path, QObject* parent)
    : ViewController(parent)
    , file_(QUrl::fromLocalFile(path))
{
    setObjectName(QStringLiteral("bigFile.pdfPreview"));
    setTitle(title);
}

BigFilePdfViewController::~BigFilePdfViewController()
{
    // The page must go before its profile.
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
    // No storage name: nothing of the document stays on disk after the screen.
    profile_ = new QWebEngineProfile(this);
    profile_->setUrlRequestInterceptor(new PdfRequestGuard(file_, profile_));
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    webView_ = new QWebEngineView(view());
    webView_->setObjectName(QStringLiteral("bigFile.pdf"));
    auto* page = new PdfPage(profile_, file_, webView_);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    webView_->setPage(page);
    layout->addWidget(webView_);
    webView_->setUrl(file_);
}
