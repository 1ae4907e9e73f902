#pragma once
// The address of a multi-signature account. A transfer from one is recorded
// as waiting for the other owners' signatures. Nothing makes one while
// multi-signature is off.
#include "wallet/model/AddressBean.h"

struct MultiSignAddressBean : AddressBean {
    QString toString() const override
    {
        return QStringLiteral("MultiSignAddressBean{cId: %1, address: %2}").arg(QString::number(cId), address);
    }
};
