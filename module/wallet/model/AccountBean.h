#pragma once
// One wallet with its addresses. The address list is shared between copies
// (clone keeps the same list object), and equality asks for that very list.
#include "wallet/model/AddressBean.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class Account;

using AddressBeanList = std::shared_ptr<QList<std::shared_ptr<AddressBean>>>;

struct AccountBean {
    qint64 accountId = 0;
    QString accountName;
    qint64 accountType = 0;
    QString accountContent; // the wallet's secret material (the account service keeps it protected and decodes it on
                            // demand); never printed
    QString accountPwd; // the stored password check value; never printed
    QString valuation = QStringLiteral("0.0");
    std::optional<QString> walletType;
    std::optional<QString> mpcKeyId;
    AddressBeanList addresses = std::make_shared<QList<std::shared_ptr<AddressBean>>>();

    static AccountBean fromTable(const Account& row, AddressBeanList addresses, const SensitiveDataCodec& codec);
    // Every field of other, the same address list, valuation "0.0".
    static AccountBean clone(const AccountBean& other);

    // The name as entered, or "钱包" and the id.
    QString walletName() const;
    // The wallet's secret went with a lost keyring: it cannot sign until its
    // mnemonic or key is imported again.
    bool secretLost() const { return accountContent.isEmpty(); }
    // accountId and valuation are not compared.
    bool operator==(const AccountBean& other) const;
    QString toString() const;
};

size_t qHash(const AccountBean& bean, size_t seed = 0);
