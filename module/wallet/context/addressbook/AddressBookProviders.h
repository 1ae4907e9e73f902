#pragma once
// The address book's application-wide state and its handlers: one notifier
// per engine, and one handler per (account, chain) pair, kept as long as the
// engine, so every screen asking for the same pair shares one handler. Each
// handler reads and writes the engine's wallet database. UI thread only.
#include "wallet/context/addressbook/AddressBookHandler.h"

// The engine's one address book state.
std::shared_ptr<AddressBookNotifier> addressBookStateProvider();

// The member for (account, chain), telling the user through the engine's
// toast: made on the first ask; later asks with an equal pair get the same handler.
std::shared_ptr<AddressBookHandler> addressBookHandlerProvider(const AccountBean& account, const std::shared_ptr<ChainBean>& chain);

inline AddressBookHandler& useAddressBook(const std::shared_ptr<ChainBean>& chain, const AccountBean& account)
{
    return *addressBookHandlerProvider(account, chain);
}
