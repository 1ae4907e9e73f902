#pragma once
// The address_books table: saved transfer destinations per wallet and chain.
#include "wallet/data/db/DaoBase.h"

#include <optional>

class AddressBookDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& addressBooks() const { return attachedDatabase.addressBooks(); }

    QCoro::Task<QList<AddressBook>> getAddressBookList(qint64 accountId);
    QCoro::Task<qint64> addAddressBook(qint64 accountId, QString address, qint64 cId, QString addressBookName);
    QCoro::Task<bool> updateAddressBook(qint64 addressBookId, AddressBooksCompanion companion);
    // The oldest entry with the address, across all accounts and chains.
    QCoro::Task<std::optional<AddressBook>> getAddressBookByAddress(QString address);
    // The oldest entry with the remark, across all accounts and chains.
    QCoro::Task<std::optional<AddressBook>> getAddressBookByName(QString addressBookName);
    QCoro::Task<bool> deleteAddressBook(qint64 addressBookId);
};
