#pragma once
// The tab viewer: every tab of the window as a card in a two-column grid
// (a header with the site icon, title, address and a close box; the tab's
// screenshot below; the icon is the site's, or its first letter while none
// has loaded), the current tab's header blue and private tabs' black.
// A list model over the window's tabs, a delegate that paints the cards,
// and the grid view named "browser.viewer.grid". A tap on a card's close box
// closes that tab; elsewhere on a card it calls onTap with its index.
#include "dapp/browser/models/WindowModel.h"
#include "os/Network.h"
#include "ui/DrawnRows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace browser {

class TabListModel : public QAbstractListModel {
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        UrlRole,
        IconRole,
        ScreenshotRole,
        CurrentRole,
        IncognitoRole,
        // The site icon once it has loaded; a null pixmap while it loads or when none does.
        IconImageRole
    };
    explicit TabListModel(std::shared_ptr<WindowModel> window, QObject* parent = nullptr);
    ~TabListModel() override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Reads the window again (its tabs changed).
    void refresh();

private:
    // Fetches a site icon once per address; the rows showing it redraw when it arrives.
    void wantIcon(const QString& url) const;

    std::shared_ptr<WindowModel> window_;
    int count_ = 0;
    net::AccessManager* http_;
    mutable QHash<QString, QPixmap> icons_; // null: loading or none loaded
};

// Cards read as their title and address; the close box is the part "close".
class TabCardDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The close box of a card drawn in rect.
    static QRect closeRect(const QRect& card);
    static constexpr int kHeaderHeight = 40;
    // The grid's cell, set by the viewer from its width.
    void setCellSize(const QSize& size) { cell_ = size; }

private:
    QSize cell_ { 187, 303 };
};

class TabViewer : public QListView {
public:
    TabViewer(std::shared_ptr<WindowModel> window, std::function<void(int index)> onTap,
        std::function<void(int index)> onClose, QWidget* parent = nullptr);
    TabListModel* tabs() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TabListModel* model_;
    TabCardDelegate* delegate_;
    std::function<void(int)> onTap_;
    std::function<void(int)> onClose_;
};

} // namespace browser
