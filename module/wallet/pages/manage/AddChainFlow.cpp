#include "AddChainFlow.h"

#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/data/remote/rpc/HttpClientBase.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/service/BalanceService.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/SpUtil.h"

namespace {

// text-check: allow (the wallet catalogue's source key)
QString text(const char* source)
{
    return QString::fromUtf8(source);
}

QString symbolOf(const AddChainForm& form)
{
    return form.symbol.isEmpty() ? QStringLiteral("ETH") : form.symbol;
}

} // namespace

bool AddChainFlow::isWebAddress(const QString& address)
{
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

QString AddChainFlow::explorerText(const QString& typed)
{
    QString text = typed;
    const qsizetype at = text.indexOf(QLatin1String("www."));
    if (at >= 0)
        text.remove(at, 4);
    return text;
}

QUrl AddChainFlow::explorerProbe(const QString& explorer)
{
    return QUrl(QStringLiteral("https://") + QUrl(explorer).host()
        + QStringLiteral("?module=block&action=getblockreward&blockno=1"));
}

QCoro::Task<AddChainFlow::Result> AddChainFlow::save(
    AddChainForm form, std::shared_ptr<ChainBean> editing, Services services, std::function<void()> loading)
{
    Result result;
    auto refuse = [&](const char* source) {
        result.failure = text(source);
        return result;
    };
    if (form.name.isEmpty())
        // text-check: allow (the wallet catalogue's source key)
        co_return refuse("请输入网络名称");
    if (form.rpcUrl.isEmpty())
        // text-check: allow (the wallet catalogue's source key)
        co_return refuse("请输入RPC URL");
    ChainDao& chainDao = services.dao->chainDao();
    if (!editing || form.rpcUrl != editing->rpcUrl) {
        if (co_await chainDao.getChainByURL(form.rpcUrl))
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse("RPC URL已添加");
    }
    if (!editing || form.name != editing->chainName) {
        if (co_await chainDao.getChainByChainName(form.name))
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse("网络名称已添加");
    }
    if (loading)
        loading();
    if (!isWebAddress(form.rpcUrl))
        // text-check: allow (the wallet catalogue's source key)
        co_return refuse("RPC URL格式有误");

    qint64 networkId = 0;
    bool answered = false;
    try {
        EvmChainService node(form.rpcUrl, form.name, services.http);
        networkId = co_await node.getNetworkId();
        answered = true;
    } catch (const std::exception& e) {
        Log::warn(
            QStringLiteral("add network: the node did not answer its network id: ") + QString::fromUtf8(e.what()));
    }
    if (!answered)
        // text-check: allow (the wallet catalogue's source key)
        co_return refuse("RPC网络不支持 当前只支持添加Ethereum协议网络");
    if (!form.chainId.isEmpty() && form.chainId.toLongLong() != networkId)
        // text-check: allow (the wallet catalogue's source key)
        co_return refuse("链ID不正确");
    if (!editing || networkId != editing->networkId) {
        // The network id is the EVM network's identity: one that a network of
        // the wallet has is refused; only a network the user added and
        // removed comes back under it.
        const std::optional<Chain> taken
            = co_await chainDao.searchChainsByChainId(ChainBean::kEvm, QString::number(networkId));
        if (taken && (taken->status() != -1 || taken->customerType() != 2))
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse("链ID已添加");
    }

    form.explorer = explorerText(form.explorer);
    if (!form.explorer.isEmpty()) {
        if (!isWebAddress(form.explorer))
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse("区块链浏览器URL格式有误");
        int status = 0;
        try {
            HttpRequest probe;
            probe.url = explorerProbe(form.explorer);
            probe.timeoutMs = kProbeTimeoutMs;
            status = (co_await services.http->send(std::move(probe))).statusCode;
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("add network: the explorer did not answer: ") + QString::fromUtf8(e.what()));
        }
        if (status != 200) {
            Log::warn(QStringLiteral("add network: the explorer answered %1").arg(status));
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse("区块链浏览器URL不支持");
        }
    }
    result.cId = editing ? co_await update(form, networkId, editing->cId, services)
                         : co_await store(form, networkId, services);
    co_return result;
}

QCoro::Task<qint64> AddChainFlow::store(AddChainForm form, qint64 networkId, Services services)
{
    ChainDao& chainDao = services.dao->chainDao();
    const qint64 cId
        = co_await chainDao.addChain(form.name, form.rpcUrl, form.explorer, QString::number(networkId), symbolOf(form));
    const std::optional<Chain> row = co_await chainDao.getChainByCId(cId);
    if (!row)
        throw std::runtime_error("the added network could not be read back");
    SpUtil* prefs = co_await SpUtil::getInstance(services.engine);
    if (prefs) {
        QStringList added = prefs->getStringList(QStringLiteral("customize_network"));
        if (!added.contains(QString::number(cId))) {
            added << QString::number(cId);
            co_await SpUtil::writeStringList(QStringLiteral("customize_network"), added, services.engine);
        }
    }
    co_await services.chains->addChainBean(*row);
    // Every wallet gets its address on the new network; a network that comes
    // back still has them and gets its zero balances only.
    const QList<AccountAddressData> existing = co_await services.dao->accountAddressDao().getAAByChainId(cId);
    if (existing.isEmpty()) {
        co_await services.balances->addCustomizeChain(*row);
    } else {
        QList<BalancesCompanion> balances;
        for (const AccountAddressData& address : existing) {
            BalancesCompanion b;
            b.setCId(cId).setTokenId(-1).setAaId(address.aaId()).setBalance(QStringLiteral("0")).setStatus(1);
            balances << b;
        }
        co_await services.dao->balanceDao().insertBalanceList(balances);
    }
    services.rpc->putService(
        cId, RpcService::makeService(ChainBean::kEvm, form.rpcUrl, form.name, services.http, services.dao));
    co_return cId;
}

QCoro::Task<qint64> AddChainFlow::update(AddChainForm form, qint64 networkId, qint64 cId, Services services)
{
    ChainDao& chainDao = services.dao->chainDao();
    ChainsCompanion values;
    values.setChainName(form.name)
        .setRpcUrl(form.rpcUrl)
        .setBlockExplorerUrl(form.explorer)
        .setSymbol(symbolOf(form))
        .setNetworkId(QString::number(networkId));
    co_await chainDao.updateChain(cId, values);
    const std::optional<Chain> row = co_await chainDao.getChainByCId(cId);
    if (!row)
        throw std::runtime_error("the edited network could not be read back");
    co_await services.chains->updateChain(*row);
    services.rpc->putService(
        cId, RpcService::makeService(ChainBean::kEvm, form.rpcUrl, form.name, services.http, services.dao));
    co_return cId;
}
