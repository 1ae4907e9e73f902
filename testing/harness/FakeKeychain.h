#pragma once
// A keychain for tests, kept in memory, that fails on command: as a damaged
// store (Unreadable), as a keyring its user has not unlocked (Locked: out of
// reach, no writes), as a desktop without a keyring (Unavailable), or as a
// store that takes no writes.
#include "os/Keychain.h"

#include <QHash>

namespace testsupport {

class FakeKeychain : public Keychain {
public:
    enum class Failure { None, Unreadable, Locked, Unavailable, NoWrites };
    Failure failure = Failure::None;

    using Keychain::get;
    using Keychain::lookup;
    using Keychain::remove;
    using Keychain::set;
    Lookup lookup(const QString& service, const QString& account) override
    {
        if (failure == Failure::Unreadable || failure == Failure::Locked)
            return { Status::Unreadable, {} };
        if (failure == Failure::Unavailable)
            return { Status::Unavailable, {} };
        const auto it = entries_.constFind(service + QLatin1Char('/') + account);
        return it == entries_.cend() ? Lookup {} : Lookup { Status::Found, *it };
    }
    std::optional<QString> get(const QString& service, const QString& account) override
    {
        const Lookup found = lookup(service, account);
        return found.status == Status::Found ? std::optional<QString>(found.value) : std::nullopt;
    }
    bool set(const QString& service, const QString& account, const QString& value) override
    {
        if (failure != Failure::None)
            return false;
        entries_.insert(service + QLatin1Char('/') + account, value);
        return true;
    }
    bool locked() override { return failure == Failure::Locked; }
    bool remove(const QString& service, const QString& account) override
    {
        if (failure != Failure::None)
            return false;
        entries_.remove(service + QLatin1Char('/') + account);
        return true;
    }

private:
    QHash<QString, QString> entries_;
};

} // namespace testsupport
