#pragma once
// The address book's operations: list, add, edit and delete the saved
// transfer destinations of one wallet. The state lives in the root app's one
// notifier, shared by every screen that uses the address book. UI thread only.
#include "wallet/context/HandlerToast.h"
#include "wallet/context/addressbook/AddressBookRepository.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/state/AddressBookList.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QObject>
#include <memory>

// The wallet-wide address book state, one per opening of the wallet; a store
// of its own, so the handler is written like the others. Notifies its
// watchers on every change.
class AddressBookNotifier : public QObject, public brindle::Store<AddressBookList, AddressBookAction> {
    Q_OBJECT
public:
    const AddressBookList& state() override { return state_; }
    void dispatch(const AddressBookAction& action) override;

signals:
    void changed();

private:
    AddressBookList state_;
};

class AddressBookHandler : public std::enable_shared_from_this<AddressBookHandler> {
public:
    AddressBookHandler(std::shared_ptr<AddressBookNotifier> store, std::shared_ptr<ChainBean> chain,
        AccountBean account, std::shared_ptr<AddressBookRepository> repository, HandlerToast toast);

    const AddressBookList& state() { return store_->state(); }
    QCoro::Task<void> refreshAddressBook();
    // chain: the handler's chain when null.
    QCoro::Task<bool> addAddress(QString address, QString name, std::shared_ptr<ChainBean> chain = {});
    // Changes the entry itself as well as its row; no duplicate check on an edit.
    QCoro::Task<bool> updateAddress(
        QString address, QString name, AddressBookBean& entry, std::shared_ptr<ChainBean> chain = {});
    QCoro::Task<void> deleteAddress(qint64 addressBookId);

    const std::shared_ptr<ChainBean>& chain() const { return chain_; }
    const AccountBean& account() const { return account_; }

private:
    // The checks an add and an edit share; a failing one shows its toast.
    bool valid(const QString& address, const QString& name, const ChainBean& chain, const QString& badAddress) const;

    std::shared_ptr<AddressBookNotifier> store_;
    std::shared_ptr<ChainBean> chain_;
    AccountBean account_;
    std::shared_ptr<AddressBookRepository> repository_;
    HandlerToast toast_;
};
