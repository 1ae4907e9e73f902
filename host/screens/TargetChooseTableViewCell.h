#pragma once
// Paints one row of the target chooser: avatar (picture or placeholder),
// name, second line and the check mark of the chosen row. Rows are 56 high.
#include <QRect>
#include <QStyledItemDelegate>

class TargetChooseTableViewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 56;

    // recentChats: users get rounded squares rather than circles.
    explicit TargetChooseTableViewCell(QObject* parent = nullptr);
    void setRecentChatsTab(bool on) { recentChats_ = on; }

    // Where the avatar sits in a row's rectangle (taps there open the target's information).
    static QRect avatarRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool recentChats_ = false;
};
