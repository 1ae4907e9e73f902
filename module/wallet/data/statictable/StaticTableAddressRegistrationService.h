#pragma once
// Reports the wallet's addresses that the back end has not been told of yet.
#include "wallet/core/ServiceLife.h"
#include "wallet/data/statictable/StaticTablePorts.h"

#include <QCoroTask>

class DaoManager;

class StaticTableAddressRegistrationService {
public:
    StaticTableAddressRegistrationService(DaoManager& daoManager, StaticTableGateway& gateway)
        : daoManager_(daoManager)
        , gateway_(gateway)
    {
    }

    // Rows are marked registered only when the back end took them, so a
    // failed report is tried again at the next synchronisation.
    QCoro::Task<void> registerPendingAddresses();

private:
    DaoManager& daoManager_;
    StaticTableGateway& gateway_;
    ServiceLife life_; // last: it ends first
};
