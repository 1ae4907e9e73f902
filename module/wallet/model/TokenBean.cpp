#include "wallet/model/TokenBean.h"

#include "wallet/data/db/TokenDao.h"

#include <QHash>

TokenBean TokenBean::fromTable(const Token& row, const QString& fallbackIcon, qint64 orderBy)
{
    TokenBean bean;
    bean.tokenId = row.tokenId();
    bean.coinId = row.coinId();
    bean.name = row.tokenName();
    bean.symbol = row.symbol();
    bean.cId = row.cId();
    bean.address = row.contractAddress();
    bean.decimals = int(row.decimals());
    if (!row.logoUrl().isEmpty()) {
        bean.coinUrl = row.logoUrl();
    } else {
        bean.coinUrl = fallbackIcon;
        const qsizetype at = bean.coinUrl.indexOf(QLatin1String("$address"));
        if (at >= 0)
            bean.coinUrl.replace(at, 8, row.contractAddress());
    }
    bean.status = int(row.status());
    bean.orderBy = orderBy;
    return bean;
}

QString TokenBean::toString() const
{
    return QStringLiteral("TokenBean{token_id: %1 ,coinId %2 , name: %3, address: %4, coinUrl: %5, status: %6}")
        .arg(QString::number(tokenId), QString::number(coinId), name, address, coinUrl, QString::number(status));
}

size_t qHash(const TokenBean& bean, size_t seed)
{
    return qHashMulti(seed, bean.cId, bean.address);
}
