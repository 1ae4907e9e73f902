#include "DappBrowserLogic.h"

#include "dapp/provider/DappReply.h"
#include "wallet/model/AddressBean.h"

QString DappBrowserLogic::barTitle(const DappBrowser& state)
{
    if (state.title)
        return *state.title;
    return state.URL.value_or(QString());
}

QList<std::shared_ptr<ChainBean>> DappBrowserLogic::evmChains(const QList<std::shared_ptr<ChainBean>>& chains)
{
    QList<std::shared_ptr<ChainBean>> rows;
    for (const std::shared_ptr<ChainBean>& chain : chains) {
        if (chain && chain->chainId == ChainBean::kEvm)
            rows.append(chain);
    }
    return rows;
}

int DappBrowserLogic::selectedRow(
    const QList<std::shared_ptr<ChainBean>>& rows, const std::shared_ptr<ChainBean>& current)
{
    if (!current)
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i]->cId == current->cId)
            return i;
    }
    return -1;
}

const QList<DappBrowserLogic::Language>& DappBrowserLogic::languages()
{
    // text-check: allow (each language's own name, shown as written in every language)
    static const QList<Language> table { { QStringLiteral("原始语言"), QStringLiteral("original") },
        // text-check: allow (each language's own name, shown as written in every language)
        { QStringLiteral("中文"), QStringLiteral("zh-CN") }, { QStringLiteral("English"), QStringLiteral("en") },
        // text-check: allow (each language's own name, shown as written in every language)
        { QStringLiteral("日本語"), QStringLiteral("ja") },
        // text-check: allow (each language's own name, shown as written in every language)
        { QStringLiteral("한국어"), QStringLiteral("ko") } };
    return table;
}

QString DappBrowserLogic::translateScript(const QString& code)
{
    return QStringLiteral("document.cookie = 'googtrans=' + ") + DappReply::quoted(QStringLiteral("/auto/") + code)
        + QStringLiteral(" + '; path=/'; setTimeout(function () { window.location.reload(); }, 1000);");
}

namespace {

std::shared_ptr<AddressBean> addressOn(const AccountBean& account, const std::shared_ptr<ChainBean>& chain)
{
    if (!chain || !account.addresses)
        return nullptr;
    for (const std::shared_ptr<AddressBean>& address : *account.addresses) {
        if (address && address->cId == chain->cId)
            return address;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<ChainBean> DappBrowserLogic::chainFor(const QString& network, const AccountBean& account,
    const std::shared_ptr<ChainBean>& current, const QList<std::shared_ptr<ChainBean>>& chains)
{
    if (network == QLatin1String("solana")) {
        for (const std::shared_ptr<ChainBean>& c : chains) {
            if (c && c->chainId == 501 && c->networkId == 101)
                return c;
        }
        return nullptr;
    }
    if (!current || current->chainId == 60)
        return current;
    for (const std::shared_ptr<ChainBean>& c : chains) {
        if (c && c->chainId == 60 && addressOn(account, c))
            return c;
    }
    return nullptr;
}

std::shared_ptr<AddressBean> DappBrowserLogic::addressFor(const QString& network, const AccountBean& account,
    const std::shared_ptr<ChainBean>& current, const QList<std::shared_ptr<ChainBean>>& chains)
{
    return addressOn(account, chainFor(network, account, current, chains));
}

std::shared_ptr<ChainBean> DappBrowserLogic::keptChain(
    const QString& kept, const AccountBean& account, const QList<std::shared_ptr<ChainBean>>& chains)
{
    if (kept.isEmpty())
        return nullptr;
    for (const std::shared_ptr<ChainBean>& c : chains) {
        if (c && c->chainId == ChainBean::kEvm && keptChainText(*c) == kept && addressOn(account, c))
            return c;
    }
    return nullptr;
}
