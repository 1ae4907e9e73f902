#pragma once
// The wallet home's state: the wallet shown, the chain filter, the balance
// lines with their total value, and the home banners.
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/BannerBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/NFTBean.h"
#include "wallet/model/UnreadBalances.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

struct Wallet {
    int type = 0;
    bool loading = false;
    std::optional<AccountBean> account;
    std::shared_ptr<ChainBean> chain; // ChainBean::all() for every chain
    std::optional<QString> total_valuation;
    std::optional<QStringList> errors = QStringList();
    // The lines of balanceList that the last refresh could not read.
    UnreadBalances unread;
    QList<AssetBean> balanceList;
    QList<NFTBean> nftList;
    std::optional<QList<BannerBean>> bannerList = QList<BannerBean>();

    bool operator==(const Wallet& other) const = default;
    QString toString() const;
};

struct WalletInit { };
struct InitialiseWallet {
    AccountBean account;
    std::shared_ptr<ChainBean> chain;
};
struct WalletChangeType {
    int type = 0;
};
struct WalletChangeAccount {
    AccountBean account;
};
struct WalletChangeChain {
    std::shared_ptr<ChainBean> chain;
};
struct UpdatingBalance { };
struct BalanceUpdated {
    QString totalValuation;
    QList<AssetBean> list;
};
// What the last refresh from the chains could not read (kBalancesUnread and
// the lines), or nothing.
struct BalanceErrors {
    QStringList errors;
    UnreadBalances unread;
};
inline const QString kBalancesUnread = QStringLiteral("balances unread");
struct NFTUpdated {
    QList<NFTBean> list;
};
struct InitialiseHomeBanner {
    QList<BannerBean> list;
};
struct InitialiseDapp { };
using WalletAction
    = std::variant<WalletInit, InitialiseWallet, WalletChangeType, WalletChangeAccount, WalletChangeChain,
        UpdatingBalance, BalanceUpdated, BalanceErrors, NFTUpdated, InitialiseHomeBanner, InitialiseDapp>;

Wallet reducer(const Wallet& state, const WalletAction& action);
