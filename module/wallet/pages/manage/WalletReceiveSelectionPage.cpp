#include "WalletReceiveSelectionPage.h"

#include "ReceiveSelectChainPage.h"
#include "WalletReceiveMultiChainPage.h"
#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "wallet/model/MutilChainUtils.h"
#include "wallet/screens/SelectCoinList.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

WalletReceiveSelectionPage::WalletReceiveSelectionPage(
    QList<std::shared_ptr<MutilChainAssetBean>> entries, AccountBean account, ChainLookup chainOf, QWidget* parent)
    : QWidget(parent)
    , account_(std::move(account))
    , chainOf_(std::move(chainOf))
{
    setObjectName(QStringLiteral("WalletReceiveSelectionPage"));
    screenparts::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("收款")));
    kit::TitleTabBar* bar = kit::BaseUIUtils::UniTitleTabBar(
        { i18n(QStringLiteral("按币种")), i18n(QStringLiteral("按网络")) }, 15, this);
    bar->setObjectName(QStringLiteral("receiveSelect.tabs"));
    bar->setContentsMargins(15, 0, 15, 0);
    column->addWidget(bar);
    tabs_ = new QStackedWidget(this);
    auto* coins = new SelectCoinList({}, entries, chainOf_,
        [this](SelectCoinModel::Coin coin) { [[maybe_unused]] QCoro::Task<void> t = pick(std::move(coin)); });
    tabs_->addWidget(coins);
    tabs_->addWidget(new ReceiveSelectChainPage(*account_.addresses, chainOf_));
    column->addWidget(tabs_, 1);
    bar->onChanged = [this](int index) { tabs_->setCurrentIndex(index); };
}

void WalletReceiveSelectionPage::showTab(int index)
{
    tabs_->setCurrentIndex(index);
}

QList<std::shared_ptr<MutilChainAssetBean>> WalletReceiveSelectionPage::perChain(
    const MutilChainAssetBean& entry, const AccountBean& account, const ChainLookup& chainOf)
{
    ChainMap chains;
    for (const AssetBean& asset : entry.assets)
        if (const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(asset.cId) : nullptr)
            chains.insert(asset.cId, chain);
    QList<std::shared_ptr<MutilChainAssetBean>> rows;
    for (const MutilChainAssetBean& row : MutilChainUtils::coinsList(entry.assets, *account.addresses, chains))
        rows << std::make_shared<MutilChainAssetBean>(row);
    return rows;
}

QCoro::Task<void> WalletReceiveSelectionPage::pick(std::shared_ptr<MutilChainAssetBean> entry)
{
    QPointer<WalletReceiveSelectionPage> self(this);
    if (!entry)
        co_return;
    if (entry->assets.size() < 2) {
        kit::CustomPop::pop(this, QVariant::fromValue(entry));
        co_return;
    }
    const QVariant answer
        = co_await pushWalletPage(this, new WalletReceiveMultiChainPage(perChain(*entry, account_, chainOf_)));
    if (!self)
        co_return;
    if (const auto chosen = answer.value<std::shared_ptr<MutilChainAssetBean>>())
        kit::CustomPop::pop(this, QVariant::fromValue(chosen));
}
