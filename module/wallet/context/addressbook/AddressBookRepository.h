#pragma once
// The address book's rows in the wallet database, as entries.
#include "wallet/model/AddressBookBean.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class DaoManager;

class AddressBookRepository {
public:
    virtual ~AddressBookRepository() = default;
    virtual QCoro::Task<QList<AddressBookBean>> getAddressBooks(qint64 accountId) = 0;
    // The oldest entry with exactly this address, of any wallet and chain.
    virtual QCoro::Task<std::optional<AddressBookBean>> getAddressBookByAddress(QString address) = 0;
    // The oldest entry with exactly this remark, of any wallet and chain.
    virtual QCoro::Task<std::optional<AddressBookBean>> getAddressBookByName(QString name) = 0;
    virtual QCoro::Task<qint64> addAddressBook(qint64 accountId, QString address, qint64 cId, QString name) = 0;
    virtual QCoro::Task<void> updateAddressBook(QString address, qint64 addressBookId, QString name) = 0;
    virtual QCoro::Task<void> deleteAddressBook(qint64 addressBookId) = 0;
};

class DefaultAddressBookRepository : public AddressBookRepository {
public:
    explicit DefaultAddressBookRepository(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<QList<AddressBookBean>> getAddressBooks(qint64 accountId) override;
    QCoro::Task<std::optional<AddressBookBean>> getAddressBookByAddress(QString address) override;
    QCoro::Task<std::optional<AddressBookBean>> getAddressBookByName(QString name) override;
    QCoro::Task<qint64> addAddressBook(qint64 accountId, QString address, qint64 cId, QString name) override;
    QCoro::Task<void> updateAddressBook(QString address, qint64 addressBookId, QString name) override;
    QCoro::Task<void> deleteAddressBook(qint64 addressBookId) override;

private:
    DaoManager& daoManager_;
};
