#pragma once
// A received PDF shown inside the app by the web engine's own PDF viewer, in
// a profile of its own that keeps nothing on disk. The page may load the file
// and the viewer's built-in parts only: scripts of the document are off and
// nothing reaches the network, so a PDF cannot call home or run anything.
// When the web engine cannot be opened, the screen says so in place of the
// document. Widget "bigFile.pdf". Main thread only.
#include "ui/ViewController.h"
#include "veneer/WebSurface.h"

#include <QPointer>
#include <QUrl>

class BigFilePdfViewController : public ViewController {
    Q_OBJECT
public:
    BigFilePdfViewController(const QString& title, const QString& path, QObject* parent = nullptr);
    ~BigFilePdfViewController() override;

    // Whether the viewer lets a request for url through (the file itself,
    // the viewer's own resources); everything else is refused.
    static bool allowsRequest(const QUrl& url, const QUrl& file);

    // Null until the view loads, and when the web engine is missing.
    veneer::WebSurface* webView() const { return webView_; }

protected:
    void viewDidLoad() override;

private:
    QUrl file_;
    QPointer<veneer::WebSurface> webView_;
};
