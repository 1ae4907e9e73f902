#pragma once
// One address of a wallet on one chain, with its signing key. Shared as
// std::shared_ptr and compared by identity.
#include "wallet/model/PrivateKey.h"

#include <QString>
#include <memory>

class AccountAddressData;
class SensitiveDataCodec;

struct AddressBean {
    virtual ~AddressBean() = default;

    qint64 accountId = 0;
    qint64 aaId = 0;
    QString address;
    PrivateKey privateKey;
    qint64 cId = 0;

    // The stored key is decoded by the codec; a value that is not protected or
    // cannot be decoded is used as stored.
    static std::shared_ptr<AddressBean> fromTable(const AccountAddressData& row, const SensitiveDataCodec& codec);
    virtual QString toString() const;
};
