#pragma once
// Reports new wallet addresses to the back end, for the address service.
#include "wallet/data/api/ServiceAPi.h"

class ServiceApiAddressRegistrationReporter {
public:
    explicit ServiceApiAddressRegistrationReporter(ServiceAPi& api)
        : api_(api)
    {
    }
    QCoro::Task<bool> registerAddress(QList<QPair<qint64, QString>> addresses)
    {
        return api_.registerAddress(std::move(addresses));
    }

private:
    ServiceAPi& api_;
};
