#include "ContractInfo.h"

#include "wallet/data/db/WalletSchema.h"
#include "wallet/model/TokenBean.h"

ContractInfo ContractInfo::fromTokenBean(const TokenBean& bean)
{
    ContractInfo info;
    info.tokenId = bean.tokenId;
    info.address = bean.address;
    info.precision = QString::number(bean.decimals);
    info.name = bean.name;
    info.symbol = bean.symbol;
    return info;
}

ContractInfo ContractInfo::fromTokenDb(const Token& token)
{
    ContractInfo info;
    info.tokenId = token.tokenId();
    info.address = token.contractAddress();
    info.precision = QString::number(token.decimals());
    info.name = token.tokenName();
    info.symbol = token.symbol();
    return info;
}
