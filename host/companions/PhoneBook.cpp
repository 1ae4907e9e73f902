#include "companions/PhoneBook.h"

#include "os/Config.h"
#include "os/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

class FilePhoneBook : public PhoneBook {
public:
    Authorization authorizationStatus() const override { return Authorization::NotDetermined; }
    void requestAccess(std::function<void(bool)> granted) override { granted(true); }
    QList<PhoneBookContact> fetchContacts() const override
    {
        QList<PhoneBookContact> contacts;
        QFile file(Config::instance().string(QStringLiteral("companions.phoneBookFile")));
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return contacts;
        for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject o = v.toObject();
            PhoneBookContact c { o.value("givenName").toString(), o.value("familyName").toString(), {} };
            for (const QJsonValue& p : o.value("phones").toArray())
                c.phones << p.toString();
            contacts << c;
        }
        std::stable_sort(contacts.begin(), contacts.end(),
            [](const PhoneBookContact& a, const PhoneBookContact& b) { return a.givenName < b.givenName; });
        return contacts;
    }
    bool canSendText() const override { return false; }
    void composeText(ViewController*, const QString&, const QString&) override
    {
        Log::info(QStringLiteral("【PhoneBook】此设备不能发送短信"));
    }
    bool canOpenSettings() const override { return false; }
    void openSettings() override { }
};

PhoneBook* g_current = nullptr;

QString stripped(QString phone)
{
    phone.remove(QLatin1Char(' '));
    phone.remove(QLatin1Char('('));
    phone.remove(QLatin1Char(')'));
    phone.remove(QLatin1Char('-'));
    return phone;
}

} // namespace

PhoneBook& PhoneBook::current()
{
    static FilePhoneBook standIn;
    return g_current ? *g_current : standIn;
}

void PhoneBook::setCurrent(PhoneBook* book)
{
    g_current = book;
}

QVariantList PhoneBook::invitableEntries(const QList<PhoneBookContact>& contacts, const QStringList& friendPhones)
{
    const QSet<QString> friends(friendPhones.begin(), friendPhones.end());
    QSet<QString> taken;
    QVariantList entries;
    for (const PhoneBookContact& c : contacts) {
        QString name = (c.familyName + c.givenName).trimmed();
        if (name.isEmpty())
            name = c.givenName.isNull() ? QStringLiteral("") : c.givenName;
        for (const QString& raw : c.phones) {
            const QString phone = stripped(raw);
            if (phone.isEmpty() || taken.contains(phone) || friends.contains(phone))
                continue;
            taken.insert(phone);
            entries << QVariantMap { { QStringLiteral("name"), name }, { QStringLiteral("phone"), phone } };
            break;
        }
    }
    return entries;
}
