#pragma once
// What the native contact list shows, decided without widgets: the four fixed
// entries, a header and the friends per index letter, and the invitation
// section of address-book contacts, in normal or search mode; the footer
// text and the section index titles. The screen flattens this into list rows.
#include "companions/FriendCellDTO.h"
#include "companions/PhoneBook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct PhoneContactRecord {
    QString name;
    QString phone;
};

struct ContactListRow {
    enum Kind { FixedEntry, LetterHeader, Friend, InviteHeader, Invite };
    Kind kind = FixedEntry;
    int fixedEntry = -1; // 0 friend requests, 1 add friend, 2 groups, 3 create group
    QString letter;
    FriendCellDTO cell;
    PhoneContactRecord contact;
    static ContactListRow of(Kind kind)
    {
        ContactListRow row;
        row.kind = kind;
        return row;
    }
    int height() const { return kind == LetterHeader ? 30 : kind == InviteHeader ? 40 : 60; }
};

class ContactListData {
public:
    // A new index (nullopt: no build yet); no sections means no friends.
    void setIndex(const QList<FriendCellDTO::Section>& sections, int friendCount);
    // nullopt until the address book was read.
    // Like setIndex, runs the current search again over the new contacts.
    void setPhoneContacts(const std::optional<QList<PhoneContactRecord>>& contacts);
    // An empty text ends search mode.
    void search(const QString& text);
    bool isSearching() const { return searching_; }
    QString searchText() const { return searchText_; }

    QList<ContactListRow> rows() const;
    // The section index: "↑" and the letters outside search, the single
    // empty entry when there are no friends, nothing in search mode.
    QStringList indexTitles() const;
    QString footerText() const;

    // The address book as the invitation section offers it: the first number
    // of each contact, stripped of " ()-"; the name "family given", trimmed,
    // or the number when empty. Friends are not left out.
    static QList<PhoneContactRecord> recordsOf(const QList<PhoneBookContact>& contacts);

private:
    std::optional<QList<FriendCellDTO::Section>> sections_;
    QList<FriendCellDTO::Section> filtered_;
    std::optional<QList<PhoneContactRecord>> phoneContacts_;
    QList<PhoneContactRecord> filteredPhones_;
    int friendCount_ = 0;
    bool searching_ = false;
    QString searchText_;
};
