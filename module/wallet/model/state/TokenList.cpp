#include "TokenList.h"

#include "StateText.h"

QString TokenList::toString() const
{
    StateText text(QStringLiteral("TokenList"));
    if (tokenList) {
        QStringList items;
        for (const TokenBalancePair& pair : *tokenList)
            items << pair.first.toString();
        text.addList(QStringLiteral("tokenList"), items);
    }
    return text.done();
}

TokenList reducer(const TokenList&, const TokenListAction& action)
{
    if (const auto* update = std::get_if<UpdateTokenList>(&action))
        return TokenList { update->list };
    return TokenList();
}
