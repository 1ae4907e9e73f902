#include "wallet/model/AssetBean.h"

#include <QHash>

QString AssetBean::toString() const
{
    return QStringLiteral("AssetBean{balance_id:%1 ,symbol: %2, amount: %3, contractAddress: %4 tokenId:%5   aaId:%6 }")
        .arg(balanceId ? QString::number(*balanceId) : QStringLiteral("null"), symbol, amount->toString(),
            contractAddress, QString::number(tokenId), QString::number(aaId));
}

size_t qHash(const AssetBean& bean, size_t seed)
{
    return qHashMulti(
        seed, bean.logo, bean.name, bean.symbol, quintptr(bean.amount.get()), bean.isToken(), bean.contractAddress);
}
