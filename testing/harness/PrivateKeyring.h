#pragma once
// A desktop keyring of the test program's own: a private session bus with
// gnome-keyring's Secret Service on it, whose login keyring is made and
// unlocked with a known password in a temporary folder. Started once per test
// program, on first use. Both daemons end with the test program, however it
// ends, by a parent-death signal.
#include <QString>

namespace testsupport {

class PrivateKeyring {
public:
    static inline const char* const kPassword = "tolvana-test-keyring";

    // The bus address, also set as the program's DBUS_SESSION_BUS_ADDRESS so
    // that the standard keychain finds it; empty, with the reason in *error,
    // when the bus or the keyring cannot start.
    static QString start(QString* error = nullptr);

    // Locks the login keyring, as the desktop does (a screen lock, a keyring
    // copied with its folder whose password nobody gives), and unlocks it
    // again with its password, as its user would; both on a started keyring.
    // False, with the reason in *error, when the keyring refused.
    static bool lock(QString* error = nullptr);
    static bool unlock(QString* error = nullptr);
};

} // namespace testsupport
