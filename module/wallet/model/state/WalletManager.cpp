#include "WalletManager.h"

#include "StateText.h"

QString WalletManager::toString() const
{
    StateText text(QStringLiteral("WalletManager"));
    text.addList(QStringLiteral("accountList"), accountList);
    text.addList(QStringLiteral("multiSignAccountList"), multiSignAccountList);
    return text.done();
}

WalletManager reducer(const WalletManager& state, const WalletManagerAction& action)
{
    WalletManager next = state;
    if (const auto* init = std::get_if<WalletManagerInit>(&action))
        next.accountList = init->list;
    else if (const auto* update = std::get_if<UpdateWalletList>(&action))
        next.accountList = update->list;
    else
        next.multiSignAccountList = std::get<UpdateMultiWalletList>(action).list;
    return next;
}
