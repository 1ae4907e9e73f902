#pragma once
// Draws an address book entry as a card (white, corners of 10, a shadow on
// every side): the name in 15 points with its chain's 14-point icon and
// "删除" at the right; under it the address in 12 points and a small "复制"
// button (45 by 25). A tap on "删除", on "复制" or elsewhere on the card is
// reported with the row. Main thread only.
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class AddressBookDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 86;
    enum class Area { None, Card, Remove, Copy };

    // iconOf: the picture of a chain icon address, null while it has none.
    explicit AddressBookDelegate(std::function<QPixmap(const QString&)> iconOf, QObject* parent = nullptr);

    // The translated texts of the two controls.
    void setLabels(const QString& remove, const QString& copy);

    // Where the card, "删除" and "复制" sit in a row's rectangle.
    static QRect cardRect(const QRect& row);
    static QRect removeRect(const QRect& row);
    static QRect copyRect(const QRect& row);
    static Area areaAt(const QRect& row, const QPoint& point);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void tapped(int row, AddressBookDelegate::Area area);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    std::function<QPixmap(const QString&)> iconOf_;
    QString remove_;
    QString copy_;
};
