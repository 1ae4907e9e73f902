#include "Wallet.h"

#include "StateText.h"

QString Wallet::toString() const
{
    StateText text(QStringLiteral("Wallet"));
    text.add(QStringLiteral("type"), type);
    text.add(QStringLiteral("loading"), loading);
    text.addObject(QStringLiteral("account"), account);
    if (chain)
        text.add(QStringLiteral("chain"), chain->toString());
    if (total_valuation)
        text.add(QStringLiteral("total_valuation"), *total_valuation);
    if (errors)
        text.addList(QStringLiteral("errors"), *errors);
    text.addList(QStringLiteral("balanceList"), balanceList);
    text.add(QStringLiteral("nftList"), QStringLiteral("[%1 items]").arg(nftList.size()));
    if (bannerList)
        text.add(QStringLiteral("bannerList"), QStringLiteral("[%1 items]").arg(bannerList->size()));
    return text.done();
}

Wallet reducer(const Wallet& state, const WalletAction& action)
{
    Wallet next = state;
    std::visit(
        [&next](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, WalletInit>) {
                next = Wallet();
            } else if constexpr (std::is_same_v<A, InitialiseWallet>) {
                next.account = a.account;
                next.chain = a.chain;
            } else if constexpr (std::is_same_v<A, WalletChangeType>) {
                next.type = a.type;
            } else if constexpr (std::is_same_v<A, WalletChangeAccount>) {
                // Another wallet's lines and total would pass for this one's (and its
                // coins would be offered to send from it) until its own are read.
                if (!next.account || next.account->accountId != a.account.accountId) {
                    next.total_valuation.reset();
                    next.balanceList.clear();
                    next.errors.reset();
                    next.unread = {};
                }
                next.account = a.account;
            } else if constexpr (std::is_same_v<A, WalletChangeChain>) {
                next.chain = a.chain;
            } else if constexpr (std::is_same_v<A, UpdatingBalance>) {
                next.loading = true;
            } else if constexpr (std::is_same_v<A, BalanceUpdated>) {
                next.loading = false;
                next.total_valuation = a.totalValuation;
                next.balanceList = a.list;
            } else if constexpr (std::is_same_v<A, BalanceErrors>) {
                next.errors = a.errors;
                next.unread = a.unread;
            } else if constexpr (std::is_same_v<A, NFTUpdated>) {
                next.nftList.clear();
            } else if constexpr (std::is_same_v<A, InitialiseHomeBanner>) {
                next.bannerList = a.list;
            }
        },
        action);
    return next;
}
