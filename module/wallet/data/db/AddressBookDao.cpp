#include "wallet/data/db/AddressBookDao.h"

#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<QList<AddressBook>> AddressBookDao::getAddressBookList(qint64 accountId)
{
    co_return co_await attachedDatabase.run<QList<AddressBook>>([accountId](Connection& c) {
        return select<AddressBook>(c, QStringLiteral("WHERE account_id = ?"), { qlonglong(accountId) });
    });
}

QCoro::Task<qint64> AddressBookDao::addAddressBook(
    qint64 accountId, QString address, qint64 cId, QString addressBookName)
{
    AddressBooksCompanion values;
    values.setAddressBookName(addressBookName).setAddress(address).setCId(cId).setStatus(1).setAccountId(accountId);
    co_return co_await attachedDatabase.run<qint64>([values](Connection& c) { return insert(c, values); });
}

QCoro::Task<bool> AddressBookDao::updateAddressBook(qint64 addressBookId, AddressBooksCompanion companion)
{
    co_return co_await attachedDatabase.run<bool>([addressBookId, companion](Connection& c) {
        return update(c, companion, QStringLiteral("WHERE address_book_id = ?"), { qlonglong(addressBookId) }) > 0;
    });
}

QCoro::Task<std::optional<AddressBook>> AddressBookDao::getAddressBookByAddress(QString address)
{
    co_return co_await attachedDatabase.run<std::optional<AddressBook>>([address](Connection& c) {
        return firstOrNone<AddressBook>(
            c, QStringLiteral("WHERE address = ? ORDER BY address_book_id ASC"), { address });
    });
}

QCoro::Task<std::optional<AddressBook>> AddressBookDao::getAddressBookByName(QString addressBookName)
{
    co_return co_await attachedDatabase.run<std::optional<AddressBook>>([addressBookName](Connection& c) {
        return firstOrNone<AddressBook>(
            c, QStringLiteral("WHERE address_book_name = ? ORDER BY address_book_id ASC"), { addressBookName });
    });
}

QCoro::Task<bool> AddressBookDao::deleteAddressBook(qint64 addressBookId)
{
    co_return co_await attachedDatabase.run<bool>([addressBookId](Connection& c) {
        return c.execute(
                   QStringLiteral("DELETE FROM address_books WHERE address_book_id = ?"), { qlonglong(addressBookId) })
            > 0;
    });
}
