#include "WalletPages.h"

#include "MainApp.h"
#include "WalletAssetScreens.h"
#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/BlockHeightController.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/generated/privacy_policy_txt.h"
#include "wallet/pages/bridge/BridgeHistoryPage.h"
#include "wallet/pages/bridge/BridgePage.h"
#include "wallet/pages/bridge/SwapPage.h"
#include "wallet/screens/SelectChain.h"
#include "wallet/screens/SelectCoinWidget.h"
#include "wallet/screens/SelectTypeChain.h"
#include "wallet/screens/TranInfoPage.h"
#include "wallet/screens/WalletCreateSuccessScreen.h"
#include "wallet/screens/WalletMainPage.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/EmptyView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Wallet pages are white, as the wallet's theme has them.
void whitePage(QWidget* page)
{
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kit::CTheme::defaultTheme().white());
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

// A white page named `name` with a top bar titled `title` and a centred message.
void fillMessagePage(QWidget* page, const QString& name, const QString& title, const QString& message)
{
    page->setObjectName(name);
    whitePage(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    kit::AppBarOptions bar;
    bar.title = title;
    layout->addWidget(kit::BaseUIUtils::makeAppbar(page, bar));
    auto* label = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().secondaryText(), kit::FontSize::callout),
        page, Qt::AlignCenter, name + QStringLiteral(".message"));
    label->setText(message);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
}

QWidget* messagePage(const QString& name, const QString& title, const QString& message)
{
    auto* page = new QWidget;
    fillMessagePage(page, name, title, message);
    return page;
}

// The wallet's coin picker for a side of the bridge page, on the wallet's own navigator.
QCoro::Task<std::optional<AssetBean>> pickOnSelectCoin(QPointer<BridgePage> page, bool source)
{
    MainApp* app = nullptr;
    for (QWidget* w = page; w && !app; w = w->parentWidget())
        app = qobject_cast<MainApp*>(w);
    if (!app)
        co_return std::nullopt;
    const QVariant chosen
        = co_await app->pushNamedAndWait(QStringLiteral("/select_coin"), page->selectCoinArguments(source));
    if (!page)
        co_return std::nullopt;
    co_return page->pickedAsset(chosen);
}

// Stores a followed transfer once final, then refreshes the wallet home's
// balances, so that the sent coin shows what it holds now.
QCoro::Task<void> storeAndRefreshHome(DaoManager* dao, QPointer<QWidget> page, TranBean tran, qint64 cId, QString own)
{
    co_await dao->transactionDao().fromBean(std::move(tran), cId, std::move(own));
    MainApp* app = nullptr;
    for (QWidget* w = page; w && !app; w = w->parentWidget())
        app = qobject_cast<MainApp*>(w);
    WalletHandler* home = app ? app->homeHandler() : nullptr;
    if (!home)
        co_return;
    try {
        co_await home->fetchOwnBalance();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("home balance refresh after a transfer failed: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QString UnavailablePage::defaultMessage()
{
    return shell::S().text(QStringLiteral("wallet.unavailable.message"));
}

UnavailablePage::UnavailablePage(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
{
    fillMessagePage(this, QStringLiteral("unavailable"), title, message);
}

PrivacyPolicyPage::PrivacyPolicyPage(QWidget* parent)
    : TranslatedPage(parent)
{
    setObjectName(QStringLiteral("privacyPolicy"));
    whitePage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    retranslate();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("privacyPolicy.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* text = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body), scroll,
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("privacyPolicy.text"));
    text->setWordWrap(true);
    text->setMargin(16);
    text->setText(policyText());
    scroll->setWidget(text);
    layout->addWidget(scroll, 1);
}

QString PrivacyPolicyPage::policyText()
{
    return QString::fromUtf8(kPrivacyPolicyText).trimmed();
}

void PrivacyPolicyPage::retranslate()
{
    // The bar's title follows the language; the policy itself is shown as written.
    kit::AppBarOptions bar;
    bar.title = i18n(QStringLiteral("隐私政策"));
    QWidget* next = kit::BaseUIUtils::makeAppbar(this, bar);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (bar_) {
        // The layout hands back the old bar's item, which is ours to free.
        delete layout->replaceWidget(bar_, next);
        delete bar_;
    } else {
        layout->insertWidget(0, next);
    }
    bar_ = next;
}

QWidget* WalletPages::buildBridgePage(WalletHandler* walletHandler)
{
    BridgePage::Ports ports;
    ports.walletHandler = walletHandler;
    ports.chains = &WalletEngine::current().chainService();
    auto* page = new BridgePage(std::move(ports));
    // The history opens on the wallet's own navigator, with this page's handler.
    QPointer<BridgePage> weak(page);
    page->setOpenRoute([weak, walletHandler](const QString& route) {
        for (QWidget* w = weak; w; w = w->parentWidget()) {
            if (auto* app = qobject_cast<MainApp*>(w)) {
                app->pushNamed(route, RouteArguments::of(walletHandler));
                return;
            }
        }
    });
    page->setKeyOf([weak](qint64 aaId) -> QCoro::Task<PrivateKey> {
        for (QWidget* w = weak; w; w = w->parentWidget()) {
            if (auto* app = qobject_cast<MainApp*>(w))
                co_return co_await accountServiceProvider(app->scope().get()).privateKeyOf(aaId);
        }
        co_return PrivateKey();
    });
    page->setPickAsset([weak](bool source) { return pickOnSelectCoin(weak, source); });
    page->loadChains();
    return page;
}

QWidget* WalletPages::buildMainPage(WalletHandler* walletHandler)
{
    // The records tab reads the wallet's scope from the root app above the page.
    auto self = std::make_shared<QPointer<WalletMainPage>>();
    auto* main = new WalletMainPage([walletHandler, self](int index, SelectedTab* selected) -> QWidget* {
        switch (index) {
        case 0:
            return WalletAssetScreens::homeTab(walletHandler, selected);
        case 1:
            return new SwapPage(walletHandler, [walletHandler] { return buildBridgePage(walletHandler); });
        case 2:
            return WalletAssetScreens::discoverTab(walletHandler);
        default:
            break;
        }
        MainApp* app = nullptr;
        for (QWidget* w = *self; w && !app; w = w->parentWidget())
            app = qobject_cast<MainApp*>(w);
        return WalletAssetScreens::recordsTab(walletHandler, app ? app->scope() : nullptr);
    });
    *self = main;
    return main;
}

QWidget* WalletPages::buildTranInfoPage(const WalletRoutePlan& plan)
{
    WalletEngine& core = WalletEngine::current();
    RpcService* rpc = &core.rpcService();
    DaoManager* dao = &core.daoManager();
    ChainService* chains = &core.chainService();
    TranInfoPage::Ports ports;
    ports.blockNumber = [rpc](qint64 cId) { return rpc->getBlockNumber(cId); };
    ports.listenBlocks
        = [rpc](qint64 cId, QPointer<BlockHeightController> controller) { return rpc->listenBlockk(cId, controller); };
    ports.transactionInfo = [rpc](qint64 cId, QString txId) { return rpc->getTransactionInfo(cId, std::move(txId)); };
    // The page is known once made: the home it was sent from shows the new balance once the transfer is stored.
    auto page = std::make_shared<QPointer<QWidget>>();
    ports.store = [dao, page](TranBean tran, qint64 cId, QString own) {
        return storeAndRefreshHome(dao, *page, std::move(tran), cId, std::move(own));
    };
    ports.chainOf = [chains](qint64 cId) { return chains->chainOf(cId); };
    ports.openUrl = [](const QString& url) { return Utils::isLaunchable(url) && QDesktopServices::openUrl(QUrl(url)); };
    auto* info = new TranInfoPage(plan.asset, plan.tran, plan.chain, std::move(ports));
    *page = info;
    return info;
}

QWidget* WalletPages::build(const WalletRoutePlan& plan)
{
    const QString name = pageName(plan.route.route);
    QWidget* page = nullptr;
    if (!plan.ok) {
        page = messagePage(name, plan.route.route, plan.problem);
        page->setProperty("routeError", true);
    } else if (plan.route.screen == QLatin1String("UnavailablePage")) {
        page = new UnavailablePage(shell::S().text(plan.route.title), shell::S().text(plan.route.message));
    } else if (plan.route.screen == QLatin1String("PrivacyPolicyPage")) {
        page = new PrivacyPolicyPage;
    } else if (plan.route.screen == QLatin1String("WalletCreateSuccessScreen")) {
        page = new WalletCreateSuccessScreen(plan.text);
    } else if (plan.route.screen == QLatin1String("WalletMainPage") && plan.walletHandler) {
        page = buildMainPage(plan.walletHandler);
    } else if (plan.route.screen == QLatin1String("SelectChain")) {
        ChainService* chains = &WalletEngine::current().chainService();
        page = new SelectChain(plan.integers, plan.integer, [chains](qint64 cId) { return chains->chainOf(cId); });
    } else if (plan.route.screen == QLatin1String("SelectTypeChain")) {
        page = new SelectTypeChain(
            SelectTypeChain::getTypeChain(WalletEngine::current().chainService().chains()), plan.typeChain);
    } else if (plan.route.screen == QLatin1String("SelectCoinWidget")) {
        ChainService* chains = &WalletEngine::current().chainService();
        page = new SelectCoinWidget(
            plan.integers, plan.multiAssets, plan.selectedIndex, [chains](qint64 cId) { return chains->chainOf(cId); });
    } else if (plan.route.screen == QLatin1String("TranInfoPage")) {
        page = buildTranInfoPage(plan);
    } else if (plan.route.screen == QLatin1String("BridgePage")) {
        page = buildBridgePage(plan.walletHandler);
    } else if (plan.route.screen == QLatin1String("BridgeHistoryPage")) {
        BridgeHistoryPage::Ports ports;
        ports.walletHandler = plan.walletHandler;
        ports.chains = &WalletEngine::current().chainService();
        ports.openUrl = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
        page = new BridgeHistoryPage(std::move(ports));
    } else {
        // A wallet screen not built yet: an empty page named after its route.
        page = messagePage(name, plan.route.route, plan.route.route);
    }
    page->setProperty("walletRoute", plan.route.route);
    page->setProperty("walletScreen", plan.route.screen);
    return page;
}
