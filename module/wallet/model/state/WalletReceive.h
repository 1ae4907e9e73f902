#pragma once
// The receive page's state, which never changes: every action gives a fresh record.
#include <QString>
#include <variant>

struct WalletReceive {
    QString address;

    bool operator==(const WalletReceive& other) const = default;
    QString toString() const { return QStringLiteral("WalletReceive {address=") + address + QLatin1Char('}'); }
};

struct WalletReceiveInit { };
using WalletReceiveAction = std::variant<WalletReceiveInit>;

inline WalletReceive reducer(const WalletReceive&, const WalletReceiveAction&)
{
    return WalletReceive();
}
