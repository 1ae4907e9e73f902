#include "HomePage.h"

#include "HomeBanner.h"
#include "ReceiveStart.h"
#include "WalletMainTabs.h"
#include "companions/Avatar.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "ui/PullToRefresh.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/lists/HomeAssetDelegate.h"
#include "wallet/lists/HomeAssetModel.h"
#include "wallet/lists/ListParts.h"
#include "wallet/screenutils/Detached.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/ChainService.h"
#include "wallet/widgets/AvatarView.h"
#include "wallet/widgets/DrawnIcon.h"
#include "wallet/widgets/HomeGlyph.h"
#include "wallet/widgets/PImage.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WrapperImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using MultiPtr = std::shared_ptr<MutilChainAssetBean>;

QString accountAvatarAddress(const std::optional<AccountBean>& account)
{
    if (!account || !account->addresses || account->addresses->isEmpty() || !account->addresses->first())
        return QString();
    return account->addresses->first()->address;
}

QList<MultiPtr> shared(QList<MutilChainAssetBean> rows)
{
    QList<MultiPtr> out;
    for (MutilChainAssetBean& r : rows)
        out << std::make_shared<MutilChainAssetBean>(std::move(r));
    return out;
}

} // namespace

HomePage::HomePage(WalletHandler& handler, Ports ports, QWidget* parent)
    : TranslatedPage(parent)
    , handler_(handler)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("walletHome"));
    if (!ports_.scan)
        ports_.scan = [](QWidget* context) { return Utils::scanQRCode(context); };
    build();
    refresh();
}

std::shared_ptr<ChainBean> HomePage::chainOf(qint64 cId) const
{
    if (cId == -1)
        return ChainBean::all();
    return ports_.chains ? ports_.chains->chainOf(cId) : nullptr;
}

ChainMap HomePage::chainMap() const
{
    ChainMap map;
    if (ports_.chains) {
        for (const std::shared_ptr<ChainBean>& chain : ports_.chains->chains())
            map.insert(chain->cId, chain);
    }
    return map;
}

void HomePage::build()
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<HomePage> self(this);

    // The header: settings, chain filter, and the way out at the far right.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("walletHome.header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(15, 8, 15, 8);
    headerRow->setSpacing(10);
    auto* settings = new kit::HomeButton(HomeGlyph::iconOrDrawn(QStringLiteral("assets/img/home/ic_home_setting.png"),
                                             HomeGlyph::Kind::settings, 14, theme.mainText()),
        [self] {
            if (self)
                self->openSettings();
        });
    settings->setObjectName(QStringLiteral("walletHome.settings"));
    headerRow->addWidget(settings);
    chainIcon_ = new QWidget;
    chainIcon_->setFixedSize(16, 16);
    new QHBoxLayout(chainIcon_);
    chainIcon_->layout()->setContentsMargins(0, 0, 0, 0);
    chainButton_ = new kit::HomeButton(chainIcon_, [self] {
        if (self)
            self->pickChain();
    });
    chainButton_->setObjectName(QStringLiteral("walletHome.chain"));
    headerRow->addWidget(chainButton_);
    headerRow->addStretch(1);
    auto* exitBox = new QWidget;
    auto* exitRow = new QHBoxLayout(exitBox);
    exitRow->setContentsMargins(0, 0, 0, 0);
    exitRow->setSpacing(2);
    exitRow->addWidget(HomeGlyph::iconOrDrawn(
        QStringLiteral("assets/img/ic_close.png"), HomeGlyph::Kind::close, 18, theme.mainText()));
    exitText_ = screenparts::label(QString(), 13, theme.mainText(), exitBox, QStringLiteral("walletHome.exitText"));
    exitRow->addWidget(exitText_);
    auto* exit = new kit::CellGestureDetector(exitBox, [self] {
        if (self && self->ports_.exitWallet)
            self->ports_.exitWallet();
    });
    exit->setObjectName(QStringLiteral("walletHome.exit"));
    headerRow->addWidget(exit);
    column->addWidget(header);

    // The wallet: avatar, name and arrow as one tap target, the total under it.
    auto* walletBlock = new QWidget(this);
    auto* walletColumn = new QVBoxLayout(walletBlock);
    walletColumn->setContentsMargins(20, 15, 20, 15);
    walletColumn->setSpacing(6);
    auto* nameBox = new QWidget;
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(10);
    avatar_ = new QWidget;
    avatar_->setFixedSize(20, 20);
    new QHBoxLayout(avatar_);
    avatar_->layout()->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(avatar_);
    walletName_
        = screenparts::label(QString(), 18, theme.mainText(), nameBox, QStringLiteral("walletHome.walletName"), 500);
    nameRow->addWidget(walletName_);
    nameRow->addWidget(HomeGlyph::iconOrDrawn(
        QStringLiteral("assets/img/ic_arrow_down.png"), HomeGlyph::Kind::arrowDown, 12, theme.mainText()));
    nameRow->addStretch(1);
    auto* walletRow = new kit::CellGestureDetector(nameBox, [self] {
        if (self)
            self->openWalletManager();
    });
    walletRow->setObjectName(QStringLiteral("walletHome.wallet"));
    walletColumn->addWidget(walletRow);
    total_ = screenparts::label(QString(), 40, theme.mainText(), walletBlock, QStringLiteral("walletHome.total"), 500);
    walletColumn->addWidget(total_);
    unread_ = new QPushButton(walletBlock);
    unread_->setObjectName(QStringLiteral("walletHome.balancesUnread"));
    unread_->setFlat(true);
    unread_->setCursor(Qt::PointingHandCursor);
    unread_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { color: @red55; font-size: 13px; border: none; text-align: left; padding: 0; }")));
    connect(unread_, &QPushButton::clicked, this,
        [this] { runDetached(handler_.fetchOwnBalance(), QStringLiteral("wallet balances again")); });
    unread_->hide();
    walletColumn->addWidget(unread_);
    column->addWidget(walletBlock);

    // The action card: four equal columns.
    auto* card = new kit::DecoratedBox(this);
    card->setObjectName(QStringLiteral("walletHome.actions"));
    kit::BoxDecoration box;
    box.fill = palette::white;
    box.borderColor = theme.hairline();
    box.borderWidth = 1;
    box.radius = 10;
    card->setDecoration(box);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(0, 12, 0, 12);
    struct Action {
        const char* icon;
        const char* name;
        HomeGlyph::Kind kind; // the scan button draws the scanner's frame instead
        void (HomePage::*run)();
    };
    static const Action actions[] = {
        { "assets/img/home/ic_home_scan.png", "walletHome.scan", HomeGlyph::Kind::settings, &HomePage::scan },
        { "assets/img/home/ic_home_send.png", "walletHome.send", HomeGlyph::Kind::send, &HomePage::send },
        { "assets/img/home/ic_home_recever.png", "walletHome.receive", HomeGlyph::Kind::receive, &HomePage::receive },
        { "assets/img/home/ic_home_record.png", "walletHome.records", HomeGlyph::Kind::records, nullptr },
    };
    for (const Action& a : actions) {
        auto* cell = new QWidget;
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(4);
        auto* button = new kit::HomeButton(
            a.run == &HomePage::scan
                ? DrawnIcon::iconOrDrawn(QString::fromLatin1(a.icon), DrawnIcon::Kind::scan, 17, theme.mainText())
                : HomeGlyph::iconOrDrawn(QString::fromLatin1(a.icon), a.kind, 17, theme.mainText()),
            [self, run = a.run] {
                if (!self)
                    return;
                if (run)
                    (self->*run)();
                else if (self->ports_.selectedTab)
                    self->ports_.selectedTab->setValue(WalletMainTabs::kRecordsTab);
            },
            46, 46, 14);
        button->setObjectName(QString::fromLatin1(a.name));
        cellColumn->addWidget(button, 0, Qt::AlignHCenter);
        QLabel* label = screenparts::label(QString(), 11, theme.mainText(), cell,
            QString::fromLatin1(a.name) + QStringLiteral("Label"), 500, Qt::AlignCenter);
        cellColumn->addWidget(label);
        actionLabels_ << label;
        cardRow->addWidget(cell, 1);
    }
    auto* cardHolder = new QWidget(this);
    auto* cardMargins = new QVBoxLayout(cardHolder);
    cardMargins->setContentsMargins(15, 0, 15, 0);
    cardMargins->addWidget(card);
    column->addWidget(cardHolder);

    // The banners, 20 under the card, then 32 of space.
    bannerHolder_ = new QWidget(this);
    QWidget* bannerHolder = bannerHolder_;
    auto* bannerMargins = new QVBoxLayout(bannerHolder);
    bannerMargins->setContentsMargins(15, 20, 15, 0);
    banner_ = new HomeBanner([self](int index) {
        if (self)
            self->openBanner(index);
    });
    bannerMargins->addWidget(banner_);
    column->addWidget(bannerHolder);
    column->addSpacing(32);

    // The search and the token management entry.
    auto* searchRowBox = new QWidget(this);
    auto* searchRow = new QHBoxLayout(searchRowBox);
    searchRow->setContentsMargins(20, 0, 20, 0);
    searchRow->setSpacing(6);
    searchRow->addWidget(HomeGlyph::iconOrDrawn(
        QStringLiteral("assets/img/search.png"), HomeGlyph::Kind::search, 16, theme.secondaryText()));
    search_ = new QLineEdit(searchRowBox);
    search_->setObjectName(QStringLiteral("walletHome.search"));
    search_->setFrame(false);
    search_->setFixedHeight(34);
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 14px; color: %1; }")
            .arg(theme.mainText().name()));
    searchRow->addWidget(search_, 1);
    auto* tokens
        = new kit::CellGestureDetector(HomeGlyph::iconOrDrawn(QStringLiteral("assets/img/home/ic_home_coin_edit.png"),
                                           HomeGlyph::Kind::edit, 14, theme.mainText()),
            [self] {
                if (self)
                    self->openTokens();
            });
    tokens->setObjectName(QStringLiteral("walletHome.tokens"));
    searchRow->addWidget(tokens);
    column->addWidget(searchRowBox);
    column->addSpacing(15);

    // The rows.
    model_ = new HomeAssetModel(this);
    delegate_
        = new HomeAssetDelegate([this](const QString& address) { return listparts::picture(this, address); }, this);
    list_ = listparts::listView(model_, delegate_, this, QStringLiteral("walletHome.assets"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, this, [this] {
        if (list_)
            list_->viewport()->update();
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    connect(search_, &QLineEdit::textChanged, this, [this] { fillRows(); });
    new PullToRefresh(list_, [self] {
        if (self)
            runDetached(self->handler_.fetchOwnBalance(), QStringLiteral("wallet home pull"));
    });
    column->addWidget(list_, 1);
    retranslate();
}

void HomePage::retranslate()
{
    // The way out, in the wallet's language as every text of the home.
    exitText_->setText(i18nIn(this, QStringLiteral("返回")));
    // text-check: allow (the wallet catalogue's source key)
    static const char* const labels[] = { "扫一扫", "发送", "接收", "交易记录1" };
    for (int i = 0; i < actionLabels_.size(); ++i)
        actionLabels_[i]->setText(i18nIn(this, QString::fromUtf8(labels[i])));
    search_->setPlaceholderText(i18nIn(this, QStringLiteral("搜索")));
    refresh();
}

void HomePage::refresh()
{
    const Wallet& state = handler_.state();
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();

    // The chain button: the chain's icon, the default icon for all chains, the error view without a chain.
    const QString icon = !state.chain ? QString()
        : state.chain->cId == -1      ? QStringLiteral("-")
                                      : state.chain->chainIcon;
    if (!chainShown_ || icon != shownChainIcon_) {
        chainShown_ = true;
        shownChainIcon_ = icon;
        QLayout* layout = chainIcon_->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (icon == QLatin1String("-"))
            layout->addWidget(HomeGlyph::iconOrDrawn(
                QStringLiteral("assets/img/ic_chain_default.png"), HomeGlyph::Kind::allChains, 16, theme.mainText()));
        else
            layout->addWidget(new WrapperImage(icon, 16, 16));
    }

    // The wallet block.
    const QString avatar = accountAvatarAddress(state.account);
    if (avatar_->layout()->count() == 0 || avatar != shownAvatar_) {
        shownAvatar_ = avatar;
        while (QLayoutItem* item = avatar_->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        avatar_->layout()->addWidget(new AvatarView(avatar, 20));
    }
    walletName_->setText(state.account ? state.account->walletName() : i18nIn(this, QStringLiteral("钱包")));
    total_->setText(HomePageLogic::totalText(handler_.marketMark(), state.total_valuation));
    const shell::AppStrings texts = shell::S(this);
    unread_->setText(texts.loadFailed() + QStringLiteral(" · ") + texts.retry());
    unread_->setVisible(state.errors && state.errors->contains(kBalancesUnread));
    banner_->setBanners(state.bannerList.value_or(QList<BannerBean>()));
    // No banners take no room: the list follows the card after its 32 points.
    bannerHolder_->setVisible(banner_->count() > 0);
    delegate_->setCurrencyMark(handler_.marketMark());
    fillRows();
}

void HomePage::fillRows()
{
    const ChainMap chains = chainMap();
    QList<MutilChainAssetBean> rows = HomePageLogic::rows(handler_.state().balanceList, search_->text(), chains);
    QStringList tags;
    if (ports_.showChainTag) {
        for (const MutilChainAssetBean& r : rows) {
            const std::shared_ptr<ChainBean> chain = r.assets.isEmpty() ? nullptr : chains.value(r.assets.first().cId);
            tags << (r.assets.size() > 1 ? i18nIn(this, QStringLiteral("多链")) : chain ? chain->chainName : QString());
        }
    }
    // A coin of which one chain's balance could not be read shows the last
    // amount read: its row says so.
    const UnreadBalances& unread = handler_.state().unread;
    QStringList unreadTexts;
    if (!unread.isEmpty()) {
        const QString failed = shell::S(this).loadFailed();
        for (const MutilChainAssetBean& r : rows)
            unreadTexts << (std::any_of(r.assets.cbegin(), r.assets.cend(),
                                [&](const AssetBean& a) { return unread.covers(a.aaId, a.tokenId); })
                    ? failed
                    : QString());
    }
    model_->setRows(std::move(rows), tags, unreadTexts);
}

QCoro::Task<QList<qint64>> HomePage::chainIds(QPointer<HomePage> self, bool dropUnknown)
{
    QList<qint64> ids;
    if (!self || !self->handler_.state().account || !self->ports_.screen.walletChainIds)
        co_return ids;
    const QList<qint64> rows = co_await self->ports_.screen.walletChainIds(self->handler_.state().account->accountId);
    if (!self)
        co_return ids;
    co_return HomePageLogic::pickerChainIds(rows, [&](qint64 cId) { return self->chainOf(cId); }, dropUnknown);
}

void HomePage::openSettings()
{
    runDetached(settingsFlow(this), QStringLiteral("wallet settings"));
}

QCoro::Task<void> HomePage::settingsFlow(QPointer<HomePage> self)
{
    if (!self || !self->ports_.screen.openRoute)
        co_return;
    WalletHandler* handler = &self->handler_;
    co_await self->ports_.screen.openRoute(QStringLiteral("/setting"), RouteArguments::of(handler));
    if (self)
        runDetached(self->handler_.refreshAfterSettings(), QStringLiteral("wallet settings refresh"));
}

void HomePage::pickChain()
{
    runDetached(pickChainFlow(this), QStringLiteral("wallet chain pick"));
}

QCoro::Task<void> HomePage::pickChainFlow(QPointer<HomePage> self)
{
    if (!self || !self->handler_.state().account || !self->handler_.state().chain || !self->ports_.screen.openRoute)
        co_return;
    const QList<qint64> ids = co_await chainIds(self, true);
    if (!self)
        co_return;
    const QVariant chosen = co_await self->ports_.screen.openRoute(
        QStringLiteral("/select_chain"), RouteArguments::list({ ids, self->handler_.state().chain->cId }));
    if (!self || !chosen.isValid())
        co_return;
    const std::shared_ptr<ChainBean> chain = self->chainOf(chosen.toLongLong());
    if (chain)
        runDetached(self->handler_.changeChain(chain), QStringLiteral("wallet chain change"));
}

void HomePage::openWalletManager()
{
    runDetached(walletManagerFlow(this), QStringLiteral("wallet manager"));
}

QCoro::Task<void> HomePage::walletManagerFlow(QPointer<HomePage> self)
{
    if (!self || !self->handler_.state().account || !self->ports_.screen.openRoute)
        co_return;
    const Wallet& state = self->handler_.state();
    const QVariant chosen = co_await self->ports_.screen.openRoute(
        QStringLiteral("/wallet_manager"), RouteArguments::list({ *state.account, true, state.chain }));
    if (!self)
        co_return;
    std::optional<AccountBean> account;
    if (chosen.metaType() == QMetaType::fromType<AccountBean>())
        account = chosen.value<AccountBean>();
    WalletHandler* handler = &self->handler_;
    const WalletScreenPorts ports = self->ports_.screen;
    const bool left = co_await handler->checkAccount(account);
    // No wallet left: the root route again, which shows the intro.
    if (!left && ports.showHome)
        ports.showHome();
}

void HomePage::openTokens()
{
    const Wallet& state = handler_.state();
    if (!state.account || !state.chain)
        return;
    runDetached(thenFetch(this, QStringLiteral("/token_list"), RouteArguments::list({ state.chain, *state.account })),
        QStringLiteral("wallet token list"));
}

void HomePage::openRow(int row)
{
    const HomeAssetModel::Row entry = model_->row(row);
    if (!entry || !handler_.state().account)
        return;
    runDetached(
        thenFetch(this, QStringLiteral("/coin_info_new"), RouteArguments::list({ *handler_.state().account, entry })),
        QStringLiteral("wallet coin page"));
}

QCoro::Task<void> HomePage::thenFetch(QPointer<HomePage> self, QString route, RouteArguments arguments)
{
    if (!self || !self->ports_.screen.openRoute)
        co_return;
    co_await self->ports_.screen.openRoute(std::move(route), std::move(arguments));
    if (self)
        runDetached(self->handler_.fetchOwnBalance(), QStringLiteral("wallet balances"));
}

void HomePage::send()
{
    runDetached(sendFlow(this), QStringLiteral("wallet send"));
}

QCoro::Task<void> HomePage::sendFlow(QPointer<HomePage> self)
{
    if (!self || !self->handler_.state().account || !self->handler_.state().chain || !self->ports_.screen.openRoute)
        co_return;
    const QList<qint64> ids = co_await chainIds(self, false);
    if (!self)
        co_return;
    const Wallet& state = self->handler_.state();
    const QList<MultiPtr> coins
        = shared(MutilChainUtils::coinsList(state.balanceList, *state.account->addresses, self->chainMap()));
    const QVariant chosen = co_await self->ports_.screen.openRoute(
        QStringLiteral("/select_coin"), RouteArguments::list({ ids, coins, state.chain->cId }));
    if (!self)
        co_return;
    const MultiPtr entry = chosen.value<MultiPtr>();
    if (entry)
        self->openTransfer(entry, std::nullopt);
}

bool HomePage::openTransfer(const std::shared_ptr<MutilChainAssetBean>& entry, const std::optional<QString>& scanned)
{
    if (!entry || entry->assets.isEmpty() || !ports_.screen.openRoute)
        return false;
    // The chosen coin's first line, sent from the wallet's address it is held at.
    const AssetBean asset = entry->assets.first();
    const std::shared_ptr<AddressBean> address = HomePageLogic::addressById(handler_.state().account, asset.aaId);
    const std::shared_ptr<ChainBean> chain = chainOf(asset.cId);
    if (!address || !chain)
        return false;
    const RouteArguments arguments = scanned ? RouteArguments::list({ chain, asset, address, *scanned, entry })
                                             : RouteArguments::list({ chain, asset, address, entry });
    // Back from the transfer (and its detail page), the home reads the balances again: the detail page
    // refreshes them once the transfer is final, but not when it was left before that.
    runDetached(thenFetch(this, QStringLiteral("/transfer"), arguments), QStringLiteral("wallet transfer"));
    return true;
}

void HomePage::scan()
{
    runDetached(scanFlow(this), QStringLiteral("wallet scan"));
}

QCoro::Task<void> HomePage::scanFlow(QPointer<HomePage> self)
{
    if (!self)
        co_return;
    const QString text = co_await self->ports_.scan(self);
    if (!self)
        co_return;
    if (HomePageLogic::isWalletConnectUri(text)) {
        self->openWalletConnect(text);
        co_return;
    }
    try {
        const Wallet& state = self->handler_.state();
        if (!state.account || !state.chain)
            throw WalletCoreError(QString::fromUtf8(HomePageLogic::kNoNetworkAddress));
        QList<qint64> accountChains;
        for (const std::shared_ptr<AddressBean>& a : *state.account->addresses)
            accountChains << a->cId;
        const QList<std::shared_ptr<ChainBean>> chains
            = self->ports_.chains ? self->ports_.chains->chains() : QList<std::shared_ptr<ChainBean>>();
        const HomePageLogic::Scanned found
            = HomePageLogic::scanned(text, chains, accountChains, self->ports_.isValidAddress);
        const QList<qint64> ids = co_await chainIds(self, false);
        if (!self)
            co_return;
        const ChainMap map = self->chainMap();
        QList<AssetBean> lines;
        for (const AssetBean& line : self->handler_.state().balanceList) {
            const std::shared_ptr<ChainBean> chain = map.value(line.cId);
            if (chain && chain->chainId == found.coinType)
                lines << line;
        }
        QList<std::shared_ptr<AddressBean>> addresses;
        for (const std::shared_ptr<AddressBean>& a : *self->handler_.state().account->addresses) {
            const std::shared_ptr<ChainBean> chain = map.value(a->cId);
            if (chain && chain->chainId == found.coinType)
                addresses << a;
        }
        const QList<MultiPtr> coins = shared(MutilChainUtils::coinsList(lines, addresses, map));
        const QVariant chosen = co_await self->ports_.screen.openRoute(
            QStringLiteral("/select_coin"), RouteArguments::list({ ids, coins, self->handler_.state().chain->cId }));
        if (!self)
            co_return;
        const MultiPtr entry = chosen.value<MultiPtr>();
        // The recipient is the address itself, a payment link's address cut out of it.
        if (entry && !self->openTransfer(entry, found.address))
            throw WalletCoreError(QString::fromUtf8(HomePageLogic::kNoNetworkAddress));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("----------e:") + QString::fromUtf8(e.what()));
        if (self && self->ports_.screen.toast)
            // text-check: allow (the wallet catalogue's source key)
            self->ports_.screen.toast(QStringLiteral("识别失败"), QVariant());
    }
}

void HomePage::openWalletConnect(const QString& uri)
{
    const Wallet& state = handler_.state();
    const QList<std::shared_ptr<ChainBean>> chains
        = ports_.chains ? ports_.chains->chains() : QList<std::shared_ptr<ChainBean>>();
    const std::optional<HomePageLogic::DappTarget> target
        = HomePageLogic::walletConnectTarget(chains, state.account, state.chain);
    if (!target || !state.account) {
        if (ports_.screen.toast)
            // text-check: allow (the wallet catalogue's source key)
            ports_.screen.toast(QStringLiteral("当前钱包无可用地址"), QVariant());
        return;
    }
    if (!ports_.screen.openRoute)
        return;
    runDetached(ports_.screen
                    .openRoute(QStringLiteral("/wallet_connect"),
                        RouteArguments::list({ uri.trimmed(), target->chain, *state.account, target->address }))
                    .then([](const QVariant&) { }),
        QStringLiteral("wallet connect page"));
}

void HomePage::receive()
{
    runDetached(receiveFlow(this), QStringLiteral("wallet receive"));
}

QCoro::Task<void> HomePage::receiveFlow(QPointer<HomePage> self)
{
    if (!self)
        co_return;
    co_await ReceiveStart::run(self.data(), self->ports_.screen, &self->handler_, self->ports_.chains);
}

void HomePage::openBanner(int index)
{
    const QList<BannerBean> banners = handler_.state().bannerList.value_or(QList<BannerBean>());
    if (index < 0 || index >= banners.size())
        return;
    const BannerBean& banner = banners[index];
    switch (HomePageLogic::bannerTarget(banner)) {
    case HomePageLogic::BannerTarget::None:
        return;
    case HomePageLogic::BannerTarget::ExternalBrowser:
        Utils::launchURL(this, HomePageLogic::bannerUrl(banner));
        return;
    case HomePageLogic::BannerTarget::DappBrowser:
        break;
    }
    const std::optional<HomePageLogic::DappTarget> target = HomePageLogic::dappTarget(
        ports_.chains ? ports_.chains->chains() : QList<std::shared_ptr<ChainBean>>(), handler_.state().account);
    if (!target) {
        if (ports_.screen.toast)
            // text-check: allow (the wallet catalogue's source key)
            ports_.screen.toast(QStringLiteral("当前钱包无可用地址"), QVariant());
        return;
    }
    if (!ports_.screen.openRoute || !handler_.state().account)
        return;
    runDetached(ports_.screen
                    .openRoute(QStringLiteral("/global_browser"),
                        RouteArguments::list({ HomePageLogic::bannerUrl(banner), target->chain,
                            *handler_.state().account, target->address }))
                    .then([](const QVariant&) { }),
        QStringLiteral("wallet banner page"));
}
