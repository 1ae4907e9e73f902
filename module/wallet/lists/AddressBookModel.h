#pragma once
// The address book's entries as a list model: one row per entry of the
// wallet, of every chain, in the handler's order. Each row carries the
// entry, its name and address, and its chain's name and icon address (empty
// when the chain table does not have the chain). Main thread only.
#include "wallet/model/AddressBookBean.h"
#include "wallet/model/ChainBean.h"

#include <QAbstractListModel>
#include <functional>
#include <memory>

class AddressBookModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        AddressRole,
        ChainIconRole,
        ChainNameRole,
        EntryIdRole,
    };
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    explicit AddressBookModel(ChainLookup chainOf, QObject* parent = nullptr);

    void setEntries(const QList<AddressBookBean>& entries);
    const AddressBookBean& entry(int row) const { return entries_.at(row); }
    // Redraws every row (a chain icon arrived).
    void iconsChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ChainLookup chainOf_;
    QList<AddressBookBean> entries_;
};
