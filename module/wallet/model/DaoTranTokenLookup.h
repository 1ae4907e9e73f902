#pragma once
// Token names for TranBean::symbol from the tokens table. Holds the manager by
// reference: the owner of the DaoManager outlives the beans it hands out.
#include "wallet/core/TranBean.h"

class DaoManager;

class DaoTranTokenLookup : public TranTokenLookup {
public:
    explicit DaoTranTokenLookup(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<std::optional<QString>> tokenName(qint64 cId, QString contract) override;

private:
    DaoManager& daoManager_;
};
