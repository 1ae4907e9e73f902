#pragma once
// The identity form's saved values (the twelve "kyc_" keys) for one user,
// kept in the keychain, never in the host's preferences: names, phone,
// address and the like are personal data, and one device may serve several
// accounts. The entry is "kyc_form." followed by the user, holding a JSON
// object of the texts. Main thread.
#include "os/Keychain.h"

#include <QHash>
#include <QString>
#include <optional>

namespace kyc {

class KycSavedForm {
public:
    // The user a finance token names ("user_id", "uid", "sub", "account" or
    // "email" of its payload, as text); empty when it names none.
    static QString userOfToken(const QString& token);
    static QString accountFor(const QString& user) { return QStringLiteral("kyc_form.") + user; }

    // keychain: not owned; nullptr uses Keychain::standard().
    explicit KycSavedForm(QString user, Keychain* keychain = nullptr);

    // The saved texts by key; nothing when this user has none saved (or the
    // keychain cannot be read).
    std::optional<QHash<QString, QString>> read() const;
    // Stores these values over the ones saved before (a key not given keeps
    // its value); false when the keychain refused.
    bool write(const QHash<QString, QString>& values);

private:
    Keychain& keychain() const;

    QString user_;
    Keychain* keychain_;
};

} // namespace kyc
