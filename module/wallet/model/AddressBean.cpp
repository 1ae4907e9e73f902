#include "wallet/model/AddressBean.h"

#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/data/db/AccountAddressDao.h"

std::shared_ptr<AddressBean> AddressBean::fromTable(const AccountAddressData& row, const SensitiveDataCodec& codec)
{
    auto bean = std::make_shared<AddressBean>();
    bean->accountId = row.accountId();
    bean->aaId = row.aaId();
    bean->address = row.address();
    QString hex = codec.unprotectOrOriginal(row.privateKey());
    bean->privateKey = PrivateKey::fromHex(hex);
    hex.fill(QLatin1Char('0'));
    bean->cId = row.cId();
    return bean;
}

QString AddressBean::toString() const
{
    return QStringLiteral("AddressBean{cId: %1, address: %2}").arg(QString::number(cId), address);
}
