#include "MutilCoinPage.h"

#include "CoinInfoPage.h"
#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "wallet/lists/ListParts.h"
#include "wallet/screens/HomePageLogic.h"
#include "wallet/screenutils/Detached.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WrapperImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

MutilCoinPage::MutilCoinPage(
    AccountBean account, std::shared_ptr<MutilChainAssetBean> entry, Ports ports, QWidget* parent)
    : QWidget(parent)
    , account_(std::move(account))
    , entry_(std::move(entry))
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("mutilCoin"));
    multi_ = entry_ && entry_->assets.size() > 1;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    showTitle();
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("mutilCoin.pages"));
    const int chains = entry_ ? int(entry_->assets.size()) : 0;
    if (multi_) {
        tabs_ = makeTabs();
        auto* tabsHolder = new QWidget(this);
        auto* tabsRow = new QHBoxLayout(tabsHolder);
        tabsRow->setContentsMargins(15, 0, 0, 0);
        tabsRow->addWidget(tabs_);
        column->addWidget(tabsHolder);
        stack_->addWidget(overview());
        built_ << true;
    }
    for (int i = 0; i < chains; ++i) {
        stack_->addWidget(new QWidget);
        built_ << false;
    }
    column->addWidget(stack_, 1);
    selectTab(0);
}

kit::TitleTabBar* MutilCoinPage::makeTabs()
{
    QStringList titles { i18nIn(this, QStringLiteral("总览")) };
    for (const AssetBean& asset : entry_->assets)
        titles << chainName(asset.cId);
    auto* tabs = kit::BaseUIUtils::UniTitleTabBar(titles, 15, this);
    tabs->setObjectName(QStringLiteral("mutilCoin.tabs"));
    tabs->setCurrentIndex(current_);
    QPointer<MutilCoinPage> self(this);
    tabs->onChanged = [self](int index) {
        if (self)
            self->selectTab(index);
    };
    return tabs;
}

void MutilCoinPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || !bar_)
        return;
    showTitle();
    if (tabs_) {
        kit::TitleTabBar* next = makeTabs();
        delete tabs_->parentWidget()->layout()->replaceWidget(tabs_, next);
        tabs_->deleteLater();
        tabs_ = next;
    }
    if (auto* heading = findChild<QLabel*>(QStringLiteral("mutilCoin.distribution")))
        heading->setText(i18nIn(this, QStringLiteral("资产分布")));
    for (int i = 0; entry_ && i < entry_->assets.size(); ++i) {
        if (auto* name = findChild<QLabel*>(QStringLiteral("mutilCoin.row%1.chain").arg(i)))
            name->setText(chainName(entry_->assets[i].cId));
    }
}

QString MutilCoinPage::chainName(qint64 cId) const
{
    const std::shared_ptr<ChainBean> chain = ports_.chainOf ? ports_.chainOf(cId) : nullptr;
    return chain ? chain->chainName : i18nIn(this, QStringLiteral("未知"));
}

std::optional<AssetBean> MutilCoinPage::selectedAsset() const
{
    if (!entry_)
        return std::nullopt;
    const int index = multi_ ? current_ - 1 : current_;
    if (index < 0 || index >= entry_->assets.size())
        return std::nullopt;
    return entry_->assets[index];
}

void MutilCoinPage::selectTab(int index)
{
    if (index < 0 || index >= built_.size())
        return;
    current_ = index;
    if (!built_[index]) {
        // The chain's page, built the first time its tab shows.
        built_[index] = true;
        const std::optional<AssetBean> asset = selectedAsset();
        QWidget* page = asset && ports_.chainTab
            ? ports_.chainTab(*asset, HomePageLogic::addressOn(account_, asset->cId))
            : nullptr;
        if (page) {
            QWidget* old = stack_->widget(index);
            stack_->insertWidget(index, page);
            stack_->removeWidget(old);
            old->deleteLater();
        }
    }
    stack_->setCurrentIndex(index);
    if (tabs_ && tabs_->currentIndex() != index)
        tabs_->setCurrentIndex(index);
    showTitle();
}

void MutilCoinPage::showTitle()
{
    const std::optional<AssetBean> asset = selectedAsset();
    const QString subtitle = multi_ && current_ == 0 ? i18nIn(this, QStringLiteral("多链"))
        : asset                                      ? chainName(asset->cId)
                                                     : QString();
    const bool info = asset && entry_ && entry_->isToken;
    QPointer<MutilCoinPage> self(this);
    QWidget* title = CoinInfoPage::coinTitle(
        entry_ ? entry_->logo : QString(), entry_ ? entry_->symbol : QString(), subtitle, info,
        [self] {
            if (self)
                self->showDetails();
        },
        QStringLiteral("mutilCoin.title"));
    QWidget* next = defaultAppBar(this, {}, title);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (bar_) {
        delete column->replaceWidget(bar_, next);
        bar_->deleteLater();
    } else {
        column->insertWidget(0, next);
    }
    bar_ = next;
}

void MutilCoinPage::showDetails()
{
    const std::optional<AssetBean> asset = selectedAsset();
    if (!asset || !entry_ || !entry_->isToken)
        return;
    const std::shared_ptr<ChainBean> chain = ports_.chainOf ? ports_.chainOf(asset->cId) : nullptr;
    if (!chain) {
        Log::error(QStringLiteral("token details: no chain ") + QString::number(asset->cId));
        return;
    }
    runDetached(TokenDetailDialog::lookUpAndShow(this, ports_.tokenInfo, chain->cId, asset->contractAddress),
        QStringLiteral("token details"));
}

QWidget* MutilCoinPage::overview()
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("mutilCoin.overview"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    column->addWidget(screenparts::label(entry_->amount, 35, theme.mainText(), page, QStringLiteral("mutilCoin.amount"),
        500, Qt::AlignRight | Qt::AlignVCenter));
    column->addWidget(screenparts::label(ports_.currencyMark + QLatin1Char(' ') + entry_->valuation, 12,
        theme.secondaryText(), page, QStringLiteral("mutilCoin.value"), 400, Qt::AlignRight | Qt::AlignVCenter));
    column->addSpacing(20);
    column->addWidget(screenparts::label(i18nIn(page, QStringLiteral("资产分布")), 15, theme.mainText(), page,
        QStringLiteral("mutilCoin.distribution"), 600));
    column->addSpacing(10);
    QPointer<MutilCoinPage> self(this);
    for (int i = 0; i < entry_->assets.size(); ++i) {
        const AssetBean& asset = entry_->assets[i];
        const std::shared_ptr<ChainBean> chain = ports_.chainOf ? ports_.chainOf(asset.cId) : nullptr;
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(10);
        row->addWidget(new WrapperImage(chain ? chain->chainIcon : QString(), 25, 25));
        auto* left = new QWidget;
        auto* leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins(0, 0, 0, 0);
        leftColumn->setSpacing(2);
        leftColumn->addWidget(screenparts::label(
            chainName(asset.cId), 14, theme.mainText(), left, QStringLiteral("mutilCoin.row%1.chain").arg(i), 500));
        leftColumn->addWidget(
            screenparts::label(ports_.currencyMark + QLatin1Char(' ') + asset.price, 11, theme.secondaryText(), left));
        row->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rightColumn = new QVBoxLayout(right);
        rightColumn->setContentsMargins(0, 0, 0, 0);
        rightColumn->setSpacing(2);
        rightColumn->addWidget(screenparts::label(asset.amount->formatString(), 14, theme.mainText(), right,
            QStringLiteral("mutilCoin.row%1.amount").arg(i), 500, Qt::AlignRight | Qt::AlignVCenter));
        rightColumn->addWidget(
            screenparts::label(QStringLiteral("≈ ") + ports_.currencyMark + QLatin1Char(' ') + asset.valuation, 11,
                theme.secondaryText(), right, QString(), 400, Qt::AlignRight | Qt::AlignVCenter));
        row->addWidget(right);
        auto* tap = new kit::CellGestureDetector(line, [self, i] {
            if (self)
                self->selectTab(i + 1);
        });
        tap->setObjectName(QStringLiteral("mutilCoin.row%1").arg(i));
        column->addWidget(tap);
    }
    column->addStretch(1);
    return page;
}
