#include "wallet/model/ContractInfo.h"

#include "wallet/data/db/TokenDao.h"

#include <QHash>

ContractInfo ContractInfo::fromTokenBean(const TokenBean& bean)
{
    return ContractInfo { bean.tokenId, bean.address, QString::number(bean.decimals), bean.name, bean.symbol };
}

ContractInfo ContractInfo::fromTokenDb(const Token& row)
{
    return ContractInfo { row.tokenId(), row.contractAddress(), QString::number(row.decimals()), row.tokenName(),
        row.symbol() };
}

size_t qHash(const ContractInfo& info, size_t seed)
{
    return qHash(info.address, seed);
}
