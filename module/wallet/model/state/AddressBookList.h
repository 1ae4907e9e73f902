#pragma once
// The address book's state: the entries of the wallet that refreshed last.
#include "wallet/model/AddressBookBean.h"

#include <QList>
#include <variant>

struct AddressBookList {
    QList<AddressBookBean> addressList;

    bool operator==(const AddressBookList& other) const = default;
    QString toString() const;
};

struct UpdateAddressBookList {
    QList<AddressBookBean> list;
};
using AddressBookAction = std::variant<UpdateAddressBookList>;

AddressBookList reducer(const AddressBookList& state, const AddressBookAction& action);
