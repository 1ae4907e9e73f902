#pragma once
// The static tables and address registration through the wallet back-end client.
#include "wallet/data/api/ServiceAPi.h"
#include "wallet/data/statictable/StaticTablePorts.h"

class ServiceApiStaticTableGateway : public StaticTableGateway {
public:
    explicit ServiceApiStaticTableGateway(ServiceAPi& api)
        : api_(api)
    {
    }
    QCoro::Task<QJsonObject> getStaticTable() override { return api_.getStaticTable(); }
    QCoro::Task<bool> registerAddress(QList<QPair<qint64, QString>> addresses) override
    {
        return api_.registerAddress(std::move(addresses));
    }

private:
    ServiceAPi& api_;
};
