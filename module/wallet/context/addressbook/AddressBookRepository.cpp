#include "AddressBookRepository.h"

#include "wallet/data/db/DaoManager.h"

QCoro::Task<QList<AddressBookBean>> DefaultAddressBookRepository::getAddressBooks(qint64 accountId)
{
    const QList<AddressBook> rows = co_await daoManager_.addressBookDao().getAddressBookList(accountId);
    QList<AddressBookBean> entries;
    for (const AddressBook& row : rows)
        entries << AddressBookBean::fromTable(row);
    co_return entries;
}

QCoro::Task<std::optional<AddressBookBean>> DefaultAddressBookRepository::getAddressBookByAddress(QString address)
{
    const std::optional<AddressBook> row = co_await daoManager_.addressBookDao().getAddressBookByAddress(address);
    co_return row ? std::optional(AddressBookBean::fromTable(*row)) : std::nullopt;
}

QCoro::Task<std::optional<AddressBookBean>> DefaultAddressBookRepository::getAddressBookByName(QString name)
{
    const std::optional<AddressBook> row = co_await daoManager_.addressBookDao().getAddressBookByName(name);
    co_return row ? std::optional(AddressBookBean::fromTable(*row)) : std::nullopt;
}

QCoro::Task<qint64> DefaultAddressBookRepository::addAddressBook(
    qint64 accountId, QString address, qint64 cId, QString name)
{
    co_return co_await daoManager_.addressBookDao().addAddressBook(accountId, address, cId, name);
}

QCoro::Task<void> DefaultAddressBookRepository::updateAddressBook(QString address, qint64 addressBookId, QString name)
{
    AddressBooksCompanion values;
    values.setAddressBookName(name).setAddress(address);
    co_await daoManager_.addressBookDao().updateAddressBook(addressBookId, values);
}

QCoro::Task<void> DefaultAddressBookRepository::deleteAddressBook(qint64 addressBookId)
{
    co_await daoManager_.addressBookDao().deleteAddressBook(addressBookId);
}
