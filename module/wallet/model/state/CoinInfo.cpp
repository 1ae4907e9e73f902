#include "CoinInfo.h"

#include "StateText.h"

QString CoinInfo::toString() const
{
    StateText text(QStringLiteral("CoinInfo"));
    text.add(QStringLiteral("loading"), loading);
    text.addList(QStringLiteral("tranList"), tranList);
    return text.done();
}

CoinInfo reducer(const CoinInfo& state, const CoinInfoAction& action)
{
    if (std::holds_alternative<CoinInfoInit>(action))
        return CoinInfo();
    CoinInfo next = state;
    next.tranList = std::get<CoinInfoTranList>(action).list;
    return next;
}
