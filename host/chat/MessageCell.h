#pragma once
// One row of the message list, painted rather than built from widgets: the
// geometry of its parts from the row record, where a tap lands, the delegate
// that measures (once per message and width) and paints the rows, and the
// list view that has only the rows in and near sight measured.
#include "chat/ChatViewUtilities.h"
#include "chat/MessageRows.h"
#include "chat/MessagesLayout.h"
#include "ui/CachedSizeDelegate.h"
#include "ui/DrawnRows.h"

#include <QHash>
#include <QImage>
#include <QListView>
#include <QRectF>
#include <functional>
#include <optional>

// Where each part of a row lies, in the row's coordinates.
struct MessageCellGeometry {
    QRectF cellTopLabel;
    QRectF messageBubbleTopLabel;
    QRectF avatarContainer; // empty when the side shows no avatar
    QRectF messageBubbleContainer; // the bubble area (nickname line included)
    QRectF nicknameLabel;
    QRectF bubble; // the bubble itself, under the nickname line
    QRectF quoteContainer; // empty without a quote
    QRectF quoteIcon;
    QRectF cellBottomLabel;

    enum class Hit { Avatar, Bubble, Quote, Cell };

    static MessageCellGeometry forRow(const MessageLayoutAttributes& attributes, bool outgoing, double rowWidth);
    // A system or revoke notice: one centred box.
    static MessageCellGeometry forNotice(const QSizeF& bubble, double cellTopLabelHeight, double rowWidth);
    // Avatar, then bubble area, then quote box: the first that holds the point.
    Hit hitTest(const QPointF& point) const;
};

// What the list asks of the screen about a row (Part of the screen: it knows
// the chat, the local user and the avatars).
class MessageRowSource {
public:
    virtual ~MessageRowSource() = default;
    virtual const MessageRowContext& rowContext() const = 0;
    virtual MessagesFlowLayout& flowLayout() = 0;
    virtual MessageRowMetrics metricsFor(const CVXMessage& message) const = 0;
    // A null image paints the default avatar.
    virtual QImage avatarFor(const CVXMessage& message) const = 0;
    // The picture of a media bubble; null while it loads.
    virtual QImage mediaImageFor(const CVXMessage& message) const = 0;
    // The picture in a quote row's icon column; null: its icon shows.
    virtual QImage quoteImageFor(const CVXMessage& message) const
    {
        Q_UNUSED(message);
        return {};
    }
    // Multi-select: the width kept free left of every row for the check
    // boxes, and a row's check box (0 none, 1 empty, 2 ticked, 3 grey).
    virtual double rowInsetLeft() const { return 0; }
    virtual int checkBoxMark(const CVXMessage& message) const
    {
        Q_UNUSED(message);
        return 0;
    }
};

class MessageCellDelegate : public CachedSizeDelegate, public DrawnRows {
    Q_OBJECT
public:
    static constexpr int MessageRole = Qt::UserRole + 1;

    MessageCellDelegate(MessageRowSource& source, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The time, nickname and text a row shows; its parts "avatar", "bubble"
    // and, once a media bubble's picture has loaded, "picture".
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;
    // The row's geometry for a row of the given width.
    MessageCellGeometry geometryFor(const CVXMessage& message, double rowWidth) const;
    // The message a row shows.
    static CVXMessage::Ptr messageAt(const QModelIndex& index);

protected:
    QSize measure(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Rows out of sight take a guess from their text, kind and parts.
    std::optional<QSize> estimate(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize rowSize(const QStyleOptionViewItem& option, const QModelIndex& index, bool measured) const;
    void paintNotice(QPainter& painter, const QRectF& row, const CVXMessage& message) const;
    void paintCheckBox(QPainter& painter, const QRectF& row, const MessageCellGeometry& g, int mark) const;
    // A row marked to highlight once starts its flash when first painted (the
    // mark is cleared); the flash's colour at this moment, clear when none.
    QColor highlightFlash(const QStyleOptionViewItem& option, const QModelIndex& index, CVXMessage& message) const;
    void paintAvatar(QPainter& painter, const QRectF& rect, const CVXMessage& message) const;
    void paintQuoteIcon(
        QPainter& painter, const QRectF& rect, const MessageQuoteRow& quote, const CVXMessage& message) const;

    MessageRowSource& source_;
    MessagesBubbleImage outgoing_;
    MessagesBubbleImage incoming_;
    mutable QHash<QString, QColor> flashes_; // by row key
};

// The message list. Shaping a text is the dearest step of showing a row, so
// only the rows in sight (and a margin around them) are measured; the others
// keep their delegate's estimate. Each layout and each scroll measures the
// rows that came near, and when their sizes differ from the estimates, lays
// out again without moving what the reader sees: the list stays at the bottom
// when it was there, else the top row in sight stays where it was. A model
// reset keeps the place the same way (by the row's key), so the rows measured
// after it are the ones the reader sees.
class MessageListView : public QListView {
    Q_OBJECT
public:
    // Pixels above and below the view whose rows are measured as well.
    static constexpr int kMeasuredMargin = 200;

    explicit MessageListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;
    // Lays the rows out and shows the newest at the bottom, measured.
    void layOutAtBottom();
    // Rows were put in front of the list, `above` pixels above the reader:
    // measures the last of them that the reader will have in sight (within
    // the margin), so one layout places them all.
    void measureRowsPutAbove(int count, int above);

private:
    // Where the reader was when the rows were reset.
    struct Place {
        QVariant key; // the top row in sight
        int top = 0;
        bool atBottom = false;
    };
    void rememberPlace();
    void restorePlace();
    bool isAtBottom() const;

    void measureRowsInSight();
    void measureNewestRows();
    // The row at a height of the viewport, the first or last beyond the rows.
    int rowAtHeight(int y) const;

    bool measuring_ = false;
    std::optional<Place> place_;
    QMetaObject::Connection resetWatch_;
};
