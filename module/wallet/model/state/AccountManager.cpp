#include "AccountManager.h"

#include "StateText.h"

QString AccountManager::toString() const
{
    StateText text(QStringLiteral("AccountManager"));
    text.addObject(QStringLiteral("accountBean"), accountBean);
    if (name)
        text.add(QStringLiteral("name"), *name);
    return text.done();
}

AccountManager reducer(const AccountManager& state, const AccountManagerAction& action)
{
    if (std::holds_alternative<AccountManagerInit>(action))
        return AccountManager();
    AccountManager next = state;
    if (const auto* update = std::get_if<UpdateAccount>(&action))
        next.accountBean = update->account;
    else
        next.name = std::get<UpdateAccountName>(action).name;
    return next;
}
