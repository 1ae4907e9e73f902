#pragma once
// The recent-chats list as an item model: one row per entry of the store's
// observable list, in the store's order. The model mirrors the list's row
// handles and turns each change notice into the matching row insert, move,
// removal or redraw; only a clear or a refill that no longer matches resets
// it. Main thread only.
#include "im/providers/AlarmsProvider.h"

#include <QAbstractListModel>

class AlarmsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { EntryRole = Qt::UserRole + 1 };

    explicit AlarmsListModel(QObject* parent = nullptr);
    ~AlarmsListModel() override;

    // Follows this list from now on (nullptr: none); the list must outlive the
    // model or be detached first.
    void setList(AlarmsProvider::List* list);
    AlarmsProvider::Row entryAt(int row) const { return rows_.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The list view asks for every row's index at each layout: made here
    // without the base class's checks through the virtual counts.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void onChange(int kind, const QVariant& extra, qsizetype index);
    void onAdded(const AlarmsProvider::Row& row, qsizetype index);
    void resync();
    void redrawAll();

    AlarmsProvider::List* list_ = nullptr;
    ObserverHandle observer_;
    QList<AlarmsProvider::Row> rows_;
};
