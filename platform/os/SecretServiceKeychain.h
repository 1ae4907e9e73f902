#pragma once
// The keychain of the desktop: secrets kept by the session's Secret Service
// (the user's keyring, locked by the user's own password), never in a file of
// the app's home. Entries are scoped to one home folder, so that two homes on
// one keyring (a second account, a copied folder) never see each other's
// secrets. A home that still holds the file store of earlier versions has its
// entries moved into the keyring on first use; the file is removed once every
// entry is there. Thread-safe; every call is a blocking round trip over the
// session bus (DBUS_SESSION_BUS_ADDRESS), read when a connection is made.
#include "Keychain.h"

#include <QMutex>
#include <QString>
#include <memory>

class SecretServiceKeychain : public Keychain {
public:
    // home: the home whose entries these are. legacyFile: the file store to
    // adopt (may be absent).
    SecretServiceKeychain(QString home, QString legacyFile);
    ~SecretServiceKeychain() override;

    using Keychain::get;
    using Keychain::lookup;
    using Keychain::remove;
    using Keychain::set;
    std::optional<QString> get(const QString& service, const QString& account) override;
    bool set(const QString& service, const QString& account, const QString& value) override;
    bool remove(const QString& service, const QString& account) override;
    // Unavailable when no secret service answers; Unreadable when the keyring
    // stays locked (an entry not found in a locked keyring may be in it, under
    // attributes it does not show), or while entries of the old file store
    // could not be moved in yet (an entry missing here may still be there).
    Lookup lookup(const QString& service, const QString& account) override;
    // Whether the keyring new entries go to (the default collection) is locked.
    bool locked() override;

    QString home() const { return home_; }

private:
    struct Connection;
    // These run with mutex_ held.
    Connection* connect();
    void adoptLegacyFile(Connection& c);
    // call(connection, error) on the keyring, after the old file store is
    // adopted; nothing when no keyring answers.
    template <class Call> auto onKeyring(Call call);

    QString home_;
    QString legacyFile_;
    QMutex mutex_;
    std::unique_ptr<Connection> connection_;
    bool legacyPending_ = true; // until the old file is known to be absent or moved in
    bool unavailableReported_ = false;
};
