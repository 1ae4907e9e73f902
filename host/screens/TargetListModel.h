#pragma once
// The shown targets of the chooser as an item model: one row per target, with
// the avatar picture once it has arrived. Main thread only.
#include "screens/TargetEntity.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>

class TargetListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        OtherInfoRole,
        ChatTypeRole,
        SelectedRole,
        AvatarRole,
    };

    explicit TargetListModel(QObject* parent = nullptr);

    // The whole list was replaced (a search or a tab switch).
    void resetTargets(const QList<TargetPtr>& targets);
    // The selection flags changed: every row redraws its check mark.
    void selectionChanged();
    // A picture for a target id: the rows showing it redraw.
    void setAvatar(const QString& targetId, int chatType, const QImage& image);
    TargetPtr targetAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    static QString avatarKey(const QString& targetId, int chatType);

    QList<TargetPtr> targets_;
    QHash<QString, QImage> avatars_;
};
