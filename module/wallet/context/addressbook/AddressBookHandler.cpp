#include "AddressBookHandler.h"

#include "wallet/data/remote/rpc/WalletCoreLink.h"

void AddressBookNotifier::dispatch(const AddressBookAction& action)
{
    AddressBookList next = reducer(state_, action);
    if (next == state_)
        return;
    state_ = std::move(next);
    emit changed();
}

AddressBookHandler::AddressBookHandler(std::shared_ptr<AddressBookNotifier> store, std::shared_ptr<ChainBean> chain,
    AccountBean account, std::shared_ptr<AddressBookRepository> repository, HandlerToast toast)
    : store_(std::move(store))
    , chain_(std::move(chain))
    , account_(std::move(account))
    , repository_(std::move(repository))
    , toast_(std::move(toast))
{
}

bool AddressBookHandler::valid(
    const QString& address, const QString& name, const ChainBean& chain, const QString& badAddress) const
{
    if (address.isEmpty()) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("请输入地址"));
        return false;
    }
    if (name.isEmpty()) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("请输入备注"));
        return false;
    }
    if (!WalletCoreLink::isValidAddress(address, int(chain.chainId))) {
        toast_(badAddress);
        return false;
    }
    return true;
}

QCoro::Task<void> AddressBookHandler::refreshAddressBook()
{
    const std::shared_ptr<AddressBookHandler> keep = shared_from_this();
    QList<AddressBookBean> entries = co_await repository_->getAddressBooks(account_.accountId);
    store_->dispatch(UpdateAddressBookList { std::move(entries) });
}

QCoro::Task<bool> AddressBookHandler::addAddress(QString address, QString name, std::shared_ptr<ChainBean> chain)
{
    const std::shared_ptr<AddressBookHandler> keep = shared_from_this();
    if (!chain)
        chain = chain_;
    // text-check: allow (the wallet catalogue's source key)
    if (!valid(address, name, *chain, QStringLiteral("转账地址格式输入错误")))
        co_return false;
    if (co_await repository_->getAddressBookByAddress(address)) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("当前转账地址已添加"));
        co_return false;
    }
    if (co_await repository_->getAddressBookByName(name)) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("当前名称已添加"));
        co_return false;
    }
    co_await repository_->addAddressBook(account_.accountId, address, chain->cId, name);
    co_await refreshAddressBook();
    co_return true;
}

QCoro::Task<bool> AddressBookHandler::updateAddress(
    QString address, QString name, AddressBookBean& entry, std::shared_ptr<ChainBean> chain)
{
    const std::shared_ptr<AddressBookHandler> keep = shared_from_this();
    if (!chain)
        chain = chain_;
    // text-check: allow (the wallet catalogue's source key)
    if (!valid(address, name, *chain, QStringLiteral("转账地址输入错误")))
        co_return false;
    entry.name = name;
    entry.address = address;
    co_await repository_->updateAddressBook(address, entry.addressBookId, name);
    co_await refreshAddressBook();
    co_return true;
}

QCoro::Task<void> AddressBookHandler::deleteAddress(qint64 addressBookId)
{
    const std::shared_ptr<AddressBookHandler> keep = shared_from_this();
    co_await repository_->deleteAddressBook(addressBookId);
    co_await refreshAddressBook();
}
