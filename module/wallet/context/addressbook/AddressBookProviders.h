#pragma once
// The address book's state and its handlers live in the provider container
// of the wallet's root app: one notifier per opening of the wallet, shared by
// every screen of that opening, and one handler per (account, chain) pair,
// kept as long as that container. Each handler reads and writes the engine's
// wallet database. Read outside the root app they fail as unset providers
// do. UI thread only.
#include "wallet/context/addressbook/AddressBookHandler.h"
#include "wallet/service/feature/ProviderScope.h"

#include <QHash>
#include <QPair>

// What one container holds of the address book.
struct AddressBookFamily {
    std::shared_ptr<AddressBookNotifier> notifier = std::make_shared<AddressBookNotifier>();
    // Keyed by account id and chain c_id: the fields that make two pairs the same wallet on the same chain.
    QHash<QPair<qint64, qint64>, std::shared_ptr<AddressBookHandler>> members;
};

// The slot of the container's address book; the root app's scope fills it with a new family.
const brindle::HandlerProvider<AddressBookFamily>& addressBookFamilyProvider();

// The container's one address book state.
std::shared_ptr<AddressBookNotifier> addressBookStateProvider(const brindle::ProviderScope* scope);

// The member for (account, chain), telling the user through the engine's
// toast: made on the first ask; later asks with an equal pair get the same handler.
std::shared_ptr<AddressBookHandler> addressBookHandlerProvider(
    const brindle::ProviderScope* scope, const AccountBean& account, const std::shared_ptr<ChainBean>& chain);

inline AddressBookHandler& useAddressBook(
    const brindle::ProviderScope* scope, const std::shared_ptr<ChainBean>& chain, const AccountBean& account)
{
    return *addressBookHandlerProvider(scope, account, chain);
}
