#include "wallet/model/DaoTranTokenLookup.h"

#include "wallet/data/db/DaoManager.h"

QCoro::Task<std::optional<QString>> DaoTranTokenLookup::tokenName(qint64 cId, QString contract)
{
    const std::optional<Token> token = co_await daoManager_.tokenDao().getTokenByContractAddressAndChain(cId, contract);
    co_return token ? std::optional<QString>(token->tokenName()) : std::nullopt;
}
