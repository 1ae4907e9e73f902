#include "SettingPage.h"

#include "SettingItem.h"
#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/screens/SettingPageItems.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/widgets/AvatarView.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

SettingPage::SettingPage(WalletHandler* handler, WalletScreenPorts ports, QString helpCenterBase, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , ports_(std::move(ports))
    , helpCenterBase_(std::move(helpCenterBase))
{
    setObjectName(QStringLiteral("SettingPage"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("设置")));
    const std::optional<AccountBean> account = handler_ ? handler_->state().account : std::nullopt;
    const QString first = account && !account->addresses->isEmpty() ? account->addresses->first()->address : QString();
    column->addSpacing(16);
    column->addWidget(new AvatarView(first, 75, this), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* nameRow = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addStretch(1);
    name_ = screenparts::label(i18n(QStringLiteral("@的钱包"), account ? account->walletName() : QString()), 17,
        theme.mainText(), nameRow, QStringLiteral("setting.walletName"), 500);
    nameLayout->addWidget(name_);
    nameLayout->addWidget(screenparts::label(QStringLiteral("›"), 18, theme.secondaryText(), nameRow));
    nameLayout->addStretch(1);
    auto* name = new kit::CellGestureDetector(
        nameRow, [this] { [[maybe_unused]] QCoro::Task<void> t = openWalletList(); }, this);
    name->setObjectName(QStringLiteral("setting.wallet"));
    column->addWidget(name);
    column->addSpacing(16);
    const QList<SettingPageItem>& items = SettingPageItems::items();
    for (int i = 0; i < items.size(); ++i)
        column->addWidget(new SettingItem(
            i18n(items[i].title), QStringLiteral("assets/img/setting/") + items[i].icon + QStringLiteral(".png"),
            [this, i] { tapItem(i); }, QStringLiteral("setting.item%1").arg(i), QString(), std::nullopt, this));
    column->addStretch(1);
}

void SettingPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showName();
}

void SettingPage::showName()
{
    const std::optional<AccountBean> account = handler_ ? handler_->state().account : std::nullopt;
    name_->setText(i18nIn(this, QStringLiteral("@的钱包"), account ? account->walletName() : QString()));
}

QString SettingPage::helpCenterUrl(const QString& base, AppLanguage language)
{
    const QString key = LanguageUtil::geSupportLang().contains(language) ? LanguageUtil::getLanguageKey(language)
                                                                         : QStringLiteral("en");
    return base + QStringLiteral("/#/?lang=") + key;
}

void SettingPage::tapItem(int position)
{
    if (!handler_ || !ports_.openRoute)
        return;
    const Wallet& state = handler_->state();
    switch (position) {
    case SettingPageItems::walletSecurity:
        if (state.account) {
            [[maybe_unused]] QCoro::Task<QVariant> t
                = ports_.openRoute(QStringLiteral("/security"), RouteArguments::of(*state.account));
        }
        return;
    case SettingPageItems::addressManagement:
        if (state.account) {
            [[maybe_unused]] QCoro::Task<QVariant> t = ports_.openRoute(
                QStringLiteral("/address_book"), RouteArguments::list({ state.chain, *state.account, false }));
        }
        return;
    case SettingPageItems::preferences: {
        [[maybe_unused]] QCoro::Task<QVariant> t
            = ports_.openRoute(QStringLiteral("/preference"), RouteArguments::of(handler_));
        return;
    }
    case SettingPageItems::nodeSettings: {
        [[maybe_unused]] QCoro::Task<void> t = openNetworks();
        return;
    }
    case SettingPageItems::helpCenter: {
        const shell::EngineRef engine = shell::EngineRef::of(this);
        const AppLanguage language = engine ? engine.run([] { return WalletLocale::getCurrentLanguage(); })
                                            : WalletLocale::getCurrentLanguage();
        // A help centre the system cannot open shows nothing.
        Utils::launchURL(this, helpCenterUrl(helpCenterBase_, language));
        return;
    }
    default:
        return;
    }
}

QCoro::Task<void> SettingPage::openNetworks()
{
    QWidget* routeWidget = kit::CustomPop::routeOf(this);
    QPointer<QWidget> route(routeWidget ? routeWidget : this);
    WalletHandler* handler = handler_;
    co_await ports_.openRoute(QStringLiteral("/chain_manager"), RouteArguments());
    if (!route || !handler)
        co_return;
    // The home's network filter may be a network that is gone now.
    co_await handler->checkChain();
}

QCoro::Task<void> SettingPage::openWalletList()
{
    // The flow belongs to the route: a new language builds this page again meanwhile.
    QWidget* routeWidget = kit::CustomPop::routeOf(this);
    QPointer<QWidget> route(routeWidget ? routeWidget : this);
    QPointer<SettingPage> self(this);
    WalletHandler* handler = handler_;
    if (!handler || !handler->state().account)
        co_return;
    const WalletScreenPorts ports = ports_;
    const QVariant chosen = co_await ports.openRoute(QStringLiteral("/wallet_manager"),
        RouteArguments::list({ *handler->state().account, false, handler->state().chain }));
    if (!route)
        co_return;
    std::optional<AccountBean> account;
    if (chosen.canConvert<AccountBean>())
        account = chosen.value<AccountBean>();
    const bool any = co_await handler->checkAccount(account);
    if (!route)
        co_return;
    if (self)
        self->showName();
    if (!any) {
        // No wallet is left: the settings close and the root shows the intro.
        kit::CustomPop::pop(route);
        if (ports.showHome)
            ports.showHome();
    }
}
