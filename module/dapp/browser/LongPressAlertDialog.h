#pragma once
// The dialog a long press on a link or an image opens in a tab. On a link
// (or an image inside one): its icon, title and address, a live preview, and
// "Open in a new tab", "Open in a new incognito tab", "Copy address link",
// "Share link". On an image: the image and the page's title, "Image in a new
// tab", "Download image", "Search this image on Google" and "Share image".
// Every entry closes the dialog after acting. This platform has no share
// sheet: sharing puts the text on the clipboard and says so, as the app's
// other shares do. Named "longPress"; its entries "longPress.<entry>", the
// preview "longPress.preview" (its spinner "longPress.previewSpinner").
#include "dapp/browser/BrowserScope.h"
#include "veneer/WebSurface.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

namespace browser {

// Which entries a press gets, and what they take, apart from the widgets.
struct LongPress {
    enum class Kind { None, Link, Image };
    static Kind kind(const veneer::WebSurface::Press& press);
    // The clipboard's text: the link, else the hit's address, else "".
    static QString copyText(const veneer::WebSurface::Press& press);
    // The hit's own address: a link's for a link, the image's for an image
    // (inside a link or not); empty when the page gave none.
    static QUrl extra(const veneer::WebSurface::Press& press);
    // What "Share link" shares: the link, else the hit's address; none
    // without the hit's address.
    static std::optional<QString> shareLinkText(const veneer::WebSurface::Press& press);
    // The public image search for the image's address (percent-encoded).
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
    // A row that acts and closes the dialog; `trailing` is drawn at its end.
    QWidget* entry(const QString& name, const QString& text, std::function<void()> act, const QString& trailing = {});
    // Shares text: on the clipboard, with a message over the browser.
    void share(const QString& text);

    std::shared_ptr<BrowserScope> scope_;
    veneer::WebSurface::Press press_;
    bool previewReady_ = false;
};

} // namespace browser
