#pragma once
// One saved transfer destination of a wallet's address book.
#include <QString>

class AddressBook;

struct AddressBookBean {
    qint64 addressBookId = 0;
    qint64 cId = 0;
    QString name; // the remark
    QString address;

    static AddressBookBean fromTable(const AddressBook& row);
    bool operator==(const AddressBookBean& other) const = default;
    QString toString() const;
};
