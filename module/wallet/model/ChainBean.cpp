#include "wallet/model/ChainBean.h"

#include "wallet/core/AddressFormatter.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/DaoChainTransactionLookup.h"
#include "wallet/model/DaoTranTokenLookup.h"
#include "wallet/model/TranChainMetadataLookup.h"
#include "wallet/utils/WalletI18n.h"

std::shared_ptr<ChainBean> ChainBean::fromTable(const Chain& row)
{
    auto bean = std::make_shared<ChainBean>();
    bean->cId = row.cId();
    bool ok = false;
    const qint64 network = row.networkId().trimmed().toLongLong(&ok);
    bean->networkId = ok ? network : 0;
    bean->chainName = row.chainName();
    bean->symbol = row.symbol();
    bean->chainIcon = row.iconUrl();
    bean->_iconUrl = row.tokenIcon();
    bean->chainId = row.chainId();
    bean->orderBy = row.orderBy();
    bean->decimals = int(row.decimals());
    bean->rpcUrl = row.rpcUrl();
    bean->blockExplorerUrl = row.blockExplorerUrl();
    bean->customerType = row.customerType();
    return bean;
}

std::shared_ptr<ChainBean> ChainBean::all()
{
    auto bean = std::make_shared<ChainBean>();
    bean->cId = -1;
    bean->chainId = -1;
    bean->networkId = -1;
    bean->chainName = i18n(QStringLiteral("全部"));
    bean->customerType = 1;
    bean->decimals = 1;
    bean->orderBy = 0;
    return bean;
}

QString ChainBean::iconUrl(const QString& address) const
{
    QString out = _iconUrl;
    return out.replace(QLatin1String("$address"), chainId == kEvm ? AddressFormatter::toEIP55(address) : address);
}

QString ChainBean::toString() const
{
    return QStringLiteral("ChainBean{c_id %1 chainName: %2, symbol: %3, chainIcon: %4, orderBy: %5}")
        .arg(QString::number(cId), chainName, symbol, chainIcon, QString::number(orderBy));
}

QCoro::Task<QList<TranBean>> ChainBean::getTranList(DaoManager& daoManager, AssetBean asset, AddressBean address) const
{
    // A copy: the bean this was called on may be gone when the rows arrive.
    const auto chain = std::make_shared<ChainBean>(*this);
    DaoChainTransactionLookup lookup(daoManager);
    QList<Transaction> rows = co_await lookup.getTransactionsList(address.aaId, address.cId, asset.contractAddress);
    const bool anyCoin = std::any_of(
        rows.cbegin(), rows.cend(), [](const Transaction& r) { return r.contractAddress() == QLatin1String("coin"); });
    if (anyCoin)
        rows.removeIf([](const Transaction& r) { return r.contractAddress() != QLatin1String("coin"); });
    const MapTranChainMetadataLookup chainLookup({ { chain->cId, chain } });
    const auto tokenLookup = std::make_shared<DaoTranTokenLookup>(daoManager);
    QList<TranBean> beans;
    for (const Transaction& row : rows) {
        const QString contract = row.contractAddress() == QLatin1String("coin") ? QString() : row.contractAddress();
        const std::optional<Token> token = co_await lookup.getTokenByContractAddressAndChain(chain->cId, contract);
        TranBean bean
            = TranBean::fromTableResult(row, token ? int(token->decimals()) : asset.amount->decimals, &chainLookup);
        bean.tokenLookup = tokenLookup;
        beans.append(bean);
    }
    co_return beans;
}
