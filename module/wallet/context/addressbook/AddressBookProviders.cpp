#include "AddressBookProviders.h"

#include "wallet/context/RepositoryProviders.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/service/sdk/WalletEngine.h"

#include "veneer/EngineContext.h"

#include <QHash>

namespace {

struct AddressBookFamily {
    std::shared_ptr<AddressBookNotifier> notifier = std::make_shared<AddressBookNotifier>();
    // Keyed by account id and chain c_id: the fields that make two pairs the same wallet on the same chain.
    QHash<QPair<qint64, qint64>, std::shared_ptr<AddressBookHandler>> members;
};

AddressBookFamily& family()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        throw WalletCoreError(QStringLiteral("wallet code ran outside an engine"));
    return engine->singleton<AddressBookFamily>("wallet.addressBook");
}

} // namespace

std::shared_ptr<AddressBookNotifier> addressBookStateProvider()
{
    return family().notifier;
}

std::shared_ptr<AddressBookHandler> addressBookHandlerProvider(const AccountBean& account, const std::shared_ptr<ChainBean>& chain)
{
    if (!chain)
        throw WalletCoreError(QStringLiteral("the address book needs a chain"));
    AddressBookFamily& members = family();
    const QPair<qint64, qint64> key(account.accountId, chain->cId);
    std::shared_ptr<AddressBookHandler>& member = members.members[key];
    if (!member) {
        member = std::make_shared<AddressBookHandler>(members.notifier, chain, account, addressBookRepositoryProvider(),
                                                       HandlerToast(WalletEngine::current().toast()));
    }
    return member;
}
