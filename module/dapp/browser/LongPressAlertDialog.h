#pragma once
// The dialog a long press on a link or an image opens in a tab. On a link
// (or an image inside one): its icon, title and address, a live preview, and
// "Open in a new tab", "Open in a new incognito tab", "Copy address link".
// On an image: the image and the page's title, "Image in a new tab" and
// "Search this image on Google". Every entry closes the dialog after acting.
// Named "longPress"; its entries "longPress.<entry>", the preview
// "longPress.preview" (its spinner "longPress.previewSpinner").
#include "dapp/browser/BrowserScope.h"
#include "veneer/WebSurface.h"

#include <QCoroTask>
#include <QWidget>

namespace browser {

// Which entries a press gets, and what they take, apart from the widgets.
struct LongPress {
    enum class Kind { None, Link, Image };
    static Kind kind(const veneer::WebSurface::Press& press);
    // The clipboard's text: the link, else the hit's address, else "".
    static QString copyText(const veneer::WebSurface::Press& press);
    // The public image search for the image's address (appended as it is).
    static QString imageSearch(const QUrl& image);
    // The header's icon: the link's image, else its origin's "/favicon.ico".
    static QUrl linkIcon(const veneer::WebSurface::Press& press);
};

class LongPressAlertDialog : public QWidget {
    Q_OBJECT
public:
    LongPressAlertDialog(std::shared_ptr<BrowserScope> scope, std::shared_ptr<WebViewModel> webViewModel,
        veneer::WebSurface::Press press, QWidget* parent = nullptr);
    bool isLinkPreviewReady() const { return previewReady_; }

    // Shows the dialog over the navigator holding `context`; ends when it closes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<BrowserScope> scope,
        std::shared_ptr<WebViewModel> webViewModel, veneer::WebSurface::Press press);

private:
    QWidget* entry(const QString& name, const QString& text, std::function<void()> act);

    std::shared_ptr<BrowserScope> scope_;
    veneer::WebSurface::Press press_;
    bool previewReady_ = false;
};

} // namespace browser
