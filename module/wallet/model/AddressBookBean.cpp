#include "AddressBookBean.h"

#include "wallet/data/db/WalletSchema.h"

AddressBookBean AddressBookBean::fromTable(const AddressBook& row)
{
    return AddressBookBean { row.addressBookId(), row.cId(), row.addressBookName(), row.address() };
}

QString AddressBookBean::toString() const
{
    return QStringLiteral("AddressBookBean {addressBookId=%1, cId=%2, name=%3, address=%4}")
        .arg(addressBookId)
        .arg(cId)
        .arg(name, address);
}
