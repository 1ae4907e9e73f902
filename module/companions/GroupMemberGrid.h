#pragma once
// The member grid of the group information page: five cells a row, painted
// by a delegate over a model of the page's cells (members, then the invite
// and remove cells), as tall as its rows (the page scrolls, not the grid).
// A member cell shows the avatar (or a grey letter tile), the "owner" strip,
// the name and, in delete mode, the red removal badge; the invite and remove
// cells are dashed squares around "+" and "−". Taps and long presses come
// out as cell indexes. The view is "groupInfo.grid".
#include "GroupInfoState.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class QTimer;

namespace companions {

class GroupMemberGridModel : public QAbstractListModel {
public:
    enum Role { KindRole = Qt::UserRole + 1, NameRole, AvatarUrlRole, AvatarKeyRole, OwnerRole, RemovableRole };
    using QAbstractListModel::QAbstractListModel;
    // The cells and their texts (owner label, invite and remove labels).
    void setCells(
        const GroupInfoState& state, const QString& ownerLabel, const QString& inviteLabel, const QString& removeLabel);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const GroupInfoState::Cell& cell(int row) const { return cells_.at(row); }

private:
    struct Shown {
        GroupInfoState::Cell cell;
        QString name, avatarUrl, avatarKey;
    };
    QList<GroupInfoState::Cell> cells_;
    QList<Shown> shown_;
    QString ownerLabel_;
};

class GroupMemberGridDelegate : public QStyledItemDelegate {
public:
    static constexpr int kAvatar = 50;
    static constexpr int kCellHeight = 84;
    using QStyledItemDelegate::QStyledItemDelegate;
    void setOwnerLabel(const QString& label) { ownerLabel_ = label; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static void paintDashedSquare(QPainter& painter, const QRectF& rect, const QString& glyph);

private:
    QString ownerLabel_;
};

class GroupMemberGrid : public QListView {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    explicit GroupMemberGrid(QWidget* parent = nullptr);
    GroupMemberGridModel* cells() const { return model_; }
    GroupMemberGridDelegate* cellDelegate() const { return delegate_; }
    void setCells(
        const GroupInfoState& state, const QString& ownerLabel, const QString& inviteLabel, const QString& removeLabel);
    // As a finger would.
    void tap(int row) { emit tapped(row); }
    void longPress(int row) { emit longPressed(row); }

signals:
    void tapped(int row);
    void longPressed(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitHeight();

    GroupMemberGridModel* model_;
    GroupMemberGridDelegate* delegate_;
    QTimer* pressTimer_;
    int pressedRow_ = -1;
    bool longPressDone_ = false;
};

} // namespace companions
