#include "ContactsDirectory.h"

#include "CompanionValues.h"

#include <cmath>

namespace companions {

ContactItem ContactItem::fromMap(const QVariantMap& m)
{
    return { text(m, "uid"), text(m, "nickname"), text(m, "remarkName"), text(m, "avatarUrl"), text(m, "firstLetter"),
        text(m, "sex"), text(m, "whatsUp"), text(m, "userDesc"), flag(m, "isOnline") };
}

PhoneContact PhoneContact::fromMap(const QVariantMap& m)
{
    return { text(m, "name"), text(m, "phone") };
}

void ContactsDirectory::setFriends(QList<ContactItem> friends)
{
    friends_ = std::move(friends);
}

void ContactsDirectory::setPhoneContacts(QList<PhoneContact> contacts)
{
    phone_ = std::move(contacts);
    // The search reaches the phone contacts at the next change of the text.
    shownPhone_ = phone_;
}

void ContactsDirectory::applyFilter(const QString& searchText)
{
    const QString query = searchText.trimmed().toLower();
    if (query.isEmpty()) {
        shownFriends_ = friends_;
        shownPhone_ = phone_;
    } else {
        shownFriends_.clear();
        for (const ContactItem& f : friends_)
            if (f.nickname.toLower().contains(query) || f.remarkName.toLower().contains(query)
                || f.uid.toLower().contains(query))
                shownFriends_.append(f);
        shownPhone_.clear();
        for (const PhoneContact& p : phone_)
            if (p.name.toLower().contains(query) || p.phone.contains(query))
                shownPhone_.append(p);
    }
    rebuildGroups();
}

void ContactsDirectory::rebuildGroups()
{
    groups_.clear();
    letters_.clear();
    for (int i = 0; i < shownFriends_.size(); ++i) {
        const ContactItem& f = shownFriends_.at(i);
        const QString key = f.firstLetter.isEmpty() ? QStringLiteral("#") : f.firstLetter.toUpper();
        if (!groups_.contains(key))
            letters_.append(key);
        groups_[key].append(i);
    }
    std::sort(letters_.begin(), letters_.end(), [](const QString& a, const QString& b) {
        if (a == QLatin1String("#") || b == QLatin1String("#"))
            return b == QLatin1String("#") && a != QLatin1String("#");
        return a < b;
    });
}

QMap<QString, int> ContactsDirectory::offsets() const
{
    QMap<QString, int> out;
    int running = 4 * kEntryHeight + kEntriesGap;
    for (const QString& letter : letters_) {
        out.insert(letter, running);
        running += kLetterHeight + kFriendHeight * int(groups_.value(letter).size());
    }
    return out;
}

std::optional<QString> ContactsDirectory::currentLetter(double p) const
{
    const QMap<QString, int> o = offsets();
    for (auto it = letters_.crbegin(); it != letters_.crend(); ++it)
        if (p >= o.value(*it) - 1)
            return *it;
    return std::nullopt;
}

double ContactsDirectory::cellHeight(double height) const
{
    return letters_.isEmpty() ? 0 : std::clamp(height / letters_.size(), 12.0, 20.0);
}

double ContactsDirectory::indexTop(double height) const
{
    return (height - cellHeight(height) * letters_.size()) / 2;
}

int ContactsDirectory::indexAt(double y, double height) const
{
    if (letters_.isEmpty())
        return -1;
    const int index = int(std::floor((y - indexTop(height)) / cellHeight(height)));
    return std::clamp(index, 0, int(letters_.size()) - 1);
}

QString ContactsDirectory::badgeText(int count)
{
    if (count <= 0)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

} // namespace companions
