#pragma once
// The decisions of the contacts page without widgets: reading the host's
// friends and phone contacts, the search filter, the grouping under index
// letters ("#" last), the header offsets of the fixed-height main list, the
// letter under a finger on the index and the current letter of a scroll
// position.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace companions {

struct ContactItem {
    QString uid, nickname, remarkName, avatarUrl, firstLetter, sex, whatsUp, userDesc;
    bool isOnline = false;
    QString displayName() const { return remarkName.isEmpty() ? nickname : remarkName; }
    static ContactItem fromMap(const QVariantMap& map);
};

struct PhoneContact {
    QString name, phone;
    static PhoneContact fromMap(const QVariantMap& map);
};

class ContactsDirectory {
public:
    static constexpr int kEntryHeight = 56;
    static constexpr int kEntriesGap = 8;
    static constexpr int kLetterHeight = 28;
    static constexpr int kFriendHeight = 64;
    static constexpr int kIndexWidth = 28;

    void setFriends(QList<ContactItem> friends);
    void setPhoneContacts(QList<PhoneContact> contacts);
    // Runs the filter with the search text and regroups.
    void applyFilter(const QString& searchText);

    const QList<ContactItem>& friends() const { return friends_; }
    const QList<ContactItem>& shownFriends() const { return shownFriends_; }
    const QList<PhoneContact>& phoneContacts() const { return phone_; }
    const QList<PhoneContact>& shownPhoneContacts() const { return shownPhone_; }
    const QStringList& letters() const { return letters_; }
    // The places in shownFriends() of the friends under a letter, in the host's order.
    QList<int> friendsUnder(const QString& letter) const { return groups_.value(letter); }

    // The vertical offset of each letter's header in the main list.
    QMap<QString, int> offsets() const;
    // The letter whose header the scroll position has reached, if any.
    std::optional<QString> currentLetter(double scrollPosition) const;
    // The letter index a touch at height y hits on an index of the given height.
    int indexAt(double y, double height) const;
    // The cell height and top of the letters on an index of the given height.
    double cellHeight(double height) const;
    double indexTop(double height) const;

    static QString badgeText(int count);

private:
    void rebuildGroups();

    QList<ContactItem> friends_, shownFriends_;
    QList<PhoneContact> phone_, shownPhone_;
    QMap<QString, QList<int>> groups_;
    QStringList letters_;
};

} // namespace companions
