#include "AddressBookProviders.h"

#include "wallet/context/RepositoryProviders.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/service/sdk/WalletEngine.h"

const brindle::HandlerProvider<AddressBookFamily>& addressBookFamilyProvider()
{
    // A constant description; each opening's family lives in its root app's scope.
    static const brindle::HandlerProvider<AddressBookFamily> provider(QStringLiteral("addressBookStateProvider"));
    return provider;
}

std::shared_ptr<AddressBookNotifier> addressBookStateProvider(const brindle::ProviderScope* scope)
{
    return brindle::readHandler(scope, addressBookFamilyProvider()).notifier;
}

std::shared_ptr<AddressBookHandler> addressBookHandlerProvider(
    const brindle::ProviderScope* scope, const AccountBean& account, const std::shared_ptr<ChainBean>& chain)
{
    AddressBookFamily& family = brindle::readHandler(scope, addressBookFamilyProvider());
    if (!chain)
        throw WalletCoreError(QStringLiteral("the address book needs a chain"));
    const QPair<qint64, qint64> key(account.accountId, chain->cId);
    std::shared_ptr<AddressBookHandler>& member = family.members[key];
    if (!member) {
        member = std::make_shared<AddressBookHandler>(family.notifier, chain, account, addressBookRepositoryProvider(),
            HandlerToast(WalletEngine::current().toast()));
    }
    return member;
}
