#pragma once
// The wallet list's state: the user's wallets with their valuations, and the
// multi-signature wallets (always none while multi-signature is off).
#include "wallet/model/AccountBean.h"

#include <QList>
#include <variant>

struct WalletManager {
    QList<AccountBean> accountList;
    QList<std::shared_ptr<AddressBean>> multiSignAccountList;

    bool operator==(const WalletManager& other) const = default;
    QString toString() const;
};

struct WalletManagerInit {
    QList<AccountBean> list;
};
struct UpdateWalletList {
    QList<AccountBean> list;
};
struct UpdateMultiWalletList {
    QList<std::shared_ptr<AddressBean>> list;
};
using WalletManagerAction = std::variant<WalletManagerInit, UpdateWalletList, UpdateMultiWalletList>;

WalletManager reducer(const WalletManager& state, const WalletManagerAction& action);
