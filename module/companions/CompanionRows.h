#pragma once
// The companion screens' lists: a painted row per item over a ListModel
// (no widget per row). A row says its kind and carries its texts, avatar,
// check state, badge, pill, tag and buttons as roles; the view reports a tap
// with the part of the row it hit (the row, one of its buttons), so the page
// decides what the tap does.
#include "ui/CachedSizeDelegate.h"
#include "ui/DrawnRows.h"
#include "ui/ListModel.h"

#include <QListView>
#include <memory>
#include <optional>

namespace companions {

namespace Row {
enum Role {
    Kind = Qt::UserRole + 1,
    Title,
    Subtitle,
    Detail,
    AvatarUrl,
    AvatarKey,
    AvatarName,
    AvatarGroup,
    AvatarRadius,
    AvatarSize,
    PhonePalette,
    Check, // -1 none, 0 empty ring, 1 ticked, 2 not selectable
    Badge, // red count badge
    Pill, // filled pill at the end
    Tag, // small grey tag at the end
    Buttons, // QStringList: first filled, second outlined
    ButtonNames, // QStringList: the buttons' names for the UI-testing service ("button1", ... when absent)
    Dot, // 1 online (green), 2 unread (red)
    Tint, // the selected row's pale background
    Muted, // grey title
    Chevron,
    IconColor,
    Height,
    Initial, // drawn on the accent colour in place of the avatar
    Id,
};
enum class Kinds { Person, Entry, Letter, Section, Footer, Hint, Banner, Empty };
// What a tap hit.
enum Part { RowPart = 0, FirstButton = 1, SecondButton = 2, AvatarPart = 3 };
} // namespace Row

// Rows the page keeps itself: the model is filled with setRows.
class CompanionListModel : public ListModel {
public:
    explicit CompanionListModel(QObject* parent = nullptr);
    void setRows(const QList<ListRow>& rows) { resetRows(rows); }
};

class CompanionRowDelegate : public CachedSizeDelegate, public DrawnRows {
public:
    explicit CompanionRowDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int partAt(const QRect& rowRect, const QPoint& pos, const QModelIndex& index) const;

    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;

protected:
    QSize measure(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<QRectF> buttonRects(const QRect& rowRect, const QModelIndex& index) const;
};

class CompanionListView : public QListView {
    Q_OBJECT
public:
    explicit CompanionListView(const QString& name, QWidget* parent = nullptr);
    CompanionListModel* rows() const { return model_; }
    CompanionRowDelegate* delegate() const { return delegate_; }
    // Taps the row as a finger would (tests and keyboard use).
    void tap(int row, int part = Row::RowPart);
    QRect partRect(int row, int part) const;

    // Pulling the list down from its top by this much asks for a refresh.
    static constexpr int kPullDistance = 64;

signals:
    void tapped(int row, int part);
    // A finger went down on the list (the keyboard goes away).
    void touched();
    void pulledToRefresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CompanionListModel* model_;
    CompanionRowDelegate* delegate_;
    std::optional<QPointF> pullFrom_;
    bool pulled_ = false;
};

// A row with the given kind and key.
ListRow makeRow(const QString& key, Row::Kinds kind);
// The one row of an empty list: its text centred.
ListRow emptyRow(const QString& text);

} // namespace companions
