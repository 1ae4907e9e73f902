#pragma once
// The device's address book, text-message composer and app settings page, as
// the contacts screen needs them, behind one replaceable interface. The
// stand-in reads the address book from the JSON file named by the setting
// "companions.phoneBookFile" (a list of {"givenName", "familyName", "phones"})
// and has no text-message service. Main thread, except where noted.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class ViewController;

struct PhoneBookContact {
    QString givenName;
    QString familyName;
    QStringList phones; // in the address book's order
};

class PhoneBook {
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };

    virtual ~PhoneBook() = default;
    virtual Authorization authorizationStatus() const = 0;
    // granted may be called on any thread.
    virtual void requestAccess(std::function<void(bool granted)> granted) = 0;
    // Every contact sorted by given name; may run on any thread.
    virtual QList<PhoneBookContact> fetchContacts() const = 0;
    virtual bool canSendText() const = 0;
    // Presents the composer from parent; done when it was dismissed.
    virtual void composeText(ViewController* parent, const QString& recipient, const QString& body) = 0;
    virtual bool canOpenSettings() const = 0;
    virtual void openSettings() = 0;

    static PhoneBook& current();
    // nullptr restores the stand-in.
    static void setCurrent(PhoneBook* book);

    // The {"name", "phone"} entries offered for invitation: per contact the
    // first number that, stripped of spaces, "(", ")" and "-", is non-empty,
    // not taken by an earlier contact and not a friend's stored number.
    static QVariantList invitableEntries(const QList<PhoneBookContact>& contacts, const QStringList& friendPhones);
};
