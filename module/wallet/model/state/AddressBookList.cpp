#include "AddressBookList.h"

#include "StateText.h"

QString AddressBookList::toString() const
{
    StateText text(QStringLiteral("AddressBookList"));
    text.addList(QStringLiteral("addressList"), addressList);
    return text.done();
}

AddressBookList reducer(const AddressBookList&, const AddressBookAction& action)
{
    return AddressBookList { std::get<UpdateAddressBookList>(action).list };
}
