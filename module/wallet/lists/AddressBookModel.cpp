#include "AddressBookModel.h"

AddressBookModel::AddressBookModel(ChainLookup chainOf, QObject* parent)
    : QAbstractListModel(parent)
    , chainOf_(std::move(chainOf))
{
}

void AddressBookModel::setEntries(const QList<AddressBookBean>& entries)
{
    if (entries == entries_)
        return;
    // Same rows in place: only their values changed (an edit).
    if (entries.size() == entries_.size()) {
        bool sameRows = true;
        for (int i = 0; i < entries.size() && sameRows; ++i)
            sameRows = entries[i].addressBookId == entries_[i].addressBookId;
        if (sameRows) {
            entries_ = entries;
            emit dataChanged(index(0), index(int(entries_.size()) - 1));
            return;
        }
    }
    beginResetModel();
    entries_ = entries;
    endResetModel();
}

void AddressBookModel::iconsChanged()
{
    if (!entries_.isEmpty())
        emit dataChanged(index(0), index(int(entries_.size()) - 1), { ChainIconRole });
}

int AddressBookModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant AddressBookModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return QVariant();
    const AddressBookBean& e = entries_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return e.name;
    case AddressRole:
        return e.address;
    case EntryIdRole:
        return e.addressBookId;
    case ChainIconRole:
    case ChainNameRole: {
        const std::shared_ptr<ChainBean> chain = chainOf_ ? chainOf_(e.cId) : nullptr;
        if (!chain)
            return QString();
        return role == ChainIconRole ? chain->chainIcon : chain->chainName;
    }
    default:
        return QVariant();
    }
}
