#include "contacts/ContactListData.h"

#include "app/LanguageManager.h"

#include <QRegularExpression>

void ContactListData::setIndex(const QList<FriendCellDTO::Section>& sections, int friendCount)
{
    sections_ = sections;
    friendCount_ = friendCount;
    if (searching_)
        search(searchText_);
}

void ContactListData::setPhoneContacts(const std::optional<QList<PhoneContactRecord>>& contacts)
{
    phoneContacts_ = contacts;
    if (searching_)
        search(searchText_);
}

void ContactListData::search(const QString& text)
{
    searchText_ = text;
    if (text.isEmpty()) {
        searching_ = false;
        filtered_.clear();
        filteredPhones_.clear();
        return;
    }
    searching_ = true;
    const QString keyword = text.toLower();
    filtered_.clear();
    for (const FriendCellDTO::Section& section : sections_.value_or(QList<FriendCellDTO::Section>())) {
        FriendCellDTO::Section kept { section.letter, {} };
        for (const FriendCellDTO& cell : section.rows) {
            if (!cell.user)
                continue;
            const UserEntity& u = *cell.user;
            if (u.nickname().toLower().contains(keyword) || u.friendRemark().toLower().contains(keyword)
                || u.user_uid().toLower().contains(keyword))
                kept.rows.append(cell);
        }
        if (!kept.rows.isEmpty())
            filtered_.append(kept);
    }
    filteredPhones_.clear();
    for (const PhoneContactRecord& contact : phoneContacts_.value_or(QList<PhoneContactRecord>())) {
        if (contact.name.toLower().contains(keyword) || contact.phone.toLower().contains(keyword))
            filteredPhones_.append(contact);
    }
}

QList<ContactListRow> ContactListData::rows() const
{
    QList<ContactListRow> rows;
    // Section 0 exists from the first build on; its entries hide while searching.
    if (sections_ && !searching_) {
        for (int i = 0; i < 4; ++i) {
            ContactListRow row = ContactListRow::of(ContactListRow::FixedEntry);
            row.fixedEntry = i;
            rows.append(row);
        }
    }
    const QList<FriendCellDTO::Section> none;
    const QList<FriendCellDTO::Section>& sections = searching_ ? filtered_ : (sections_ ? *sections_ : none);
    for (const FriendCellDTO::Section& section : sections) {
        ContactListRow header = ContactListRow::of(ContactListRow::LetterHeader);
        header.letter = section.letter;
        rows.append(header);
        for (const FriendCellDTO& cell : section.rows) {
            ContactListRow row = ContactListRow::of(ContactListRow::Friend);
            row.letter = section.letter;
            row.cell = cell;
            rows.append(row);
        }
    }
    const QList<PhoneContactRecord> phones
        = searching_ ? filteredPhones_ : phoneContacts_.value_or(QList<PhoneContactRecord>());
    if (!phones.isEmpty()) {
        rows.append(ContactListRow::of(ContactListRow::InviteHeader));
        for (const PhoneContactRecord& contact : phones) {
            ContactListRow row = ContactListRow::of(ContactListRow::Invite);
            row.contact = contact;
            rows.append(row);
        }
    }
    return rows;
}

QStringList ContactListData::indexTitles() const
{
    if (searching_ || !sections_)
        return {};
    if (sections_->isEmpty())
        return { QString() };
    return FriendCellDTO::firstLetters(*sections_);
}

QString ContactListData::footerText() const
{
    return friendCount_ > 0
        ? LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_friend_count")).arg(friendCount_)
        : LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_no_friends"));
}

QList<PhoneContactRecord> ContactListData::recordsOf(const QList<PhoneBookContact>& contacts)
{
    QList<PhoneContactRecord> records;
    for (const PhoneBookContact& contact : contacts) {
        if (contact.phones.isEmpty())
            continue;
        QString phone = contact.phones.first();
        phone.remove(QRegularExpression(QStringLiteral("[ ()\\-]")));
        if (phone.isEmpty())
            continue;
        QString name = QStringLiteral("%1 %2").arg(contact.familyName, contact.givenName).trimmed();
        records.append({ name.isEmpty() ? phone : name, phone });
    }
    return records;
}
