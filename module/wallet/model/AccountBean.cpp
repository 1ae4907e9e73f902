#include "wallet/model/AccountBean.h"

#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/data/db/AccountDao.h"
#include "wallet/utils/WalletI18n.h"

#include <QHash>

AccountBean AccountBean::fromTable(const Account& row, AddressBeanList addresses, const SensitiveDataCodec& codec)
{
    AccountBean bean;
    bean.accountId = row.accountId();
    bean.accountName = row.accountName();
    bean.accountType = row.type();
    bean.accountContent = codec.unprotectOrOriginal(row.content());
    bean.accountPwd = row.pwd();
    bean.walletType = row.walletType();
    bean.mpcKeyId = row.mpcKeyId();
    bean.addresses = std::move(addresses);
    return bean;
}

AccountBean AccountBean::clone(const AccountBean& other)
{
    AccountBean bean = other;
    bean.valuation = QStringLiteral("0.0");
    return bean;
}

QString AccountBean::walletName() const
{
    return accountName.isEmpty()
        ? i18n(QStringLiteral("钱包")).trimmed() + QLatin1Char(' ') + QString::number(accountId)
        : accountName;
}

bool AccountBean::operator==(const AccountBean& other) const
{
    return accountName == other.accountName && accountType == other.accountType
        && accountContent == other.accountContent && accountPwd == other.accountPwd && walletType == other.walletType
        && mpcKeyId == other.mpcKeyId && addresses == other.addresses;
}

QString AccountBean::toString() const
{
    return QStringLiteral(
        "AccountBean{account_id: %1, account_name: %2, account_type: %3, walletType: %4, mpcKeyId: %5}")
        .arg(QString::number(accountId), accountName, QString::number(accountType),
            walletType.value_or(QStringLiteral("null")), mpcKeyId.value_or(QStringLiteral("null")));
}

size_t qHash(const AccountBean& bean, size_t seed)
{
    return qHashMulti(seed, bean.accountName, bean.accountType, bean.accountContent, bean.accountPwd,
        bean.walletType.value_or(QString()), bean.mpcKeyId.value_or(QString()), quintptr(bean.addresses.get()));
}
