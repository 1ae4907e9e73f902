#pragma once
// One wallet's management state: the wallet and the name shown for it.
#include "wallet/model/AccountBean.h"

#include <optional>
#include <variant>

struct AccountManager {
    std::optional<AccountBean> accountBean;
    std::optional<QString> name;

    bool operator==(const AccountManager& other) const = default;
    QString toString() const;
};

struct AccountManagerInit { };
struct UpdateAccount {
    AccountBean account;
};
struct UpdateAccountName {
    QString name;
};
using AccountManagerAction = std::variant<AccountManagerInit, UpdateAccount, UpdateAccountName>;

AccountManager reducer(const AccountManager& state, const AccountManagerAction& action);
