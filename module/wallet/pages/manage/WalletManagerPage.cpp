#include "WalletManagerPage.h"

#include "ManageRowDelegate.h"
#include "ShownAddress.h"
#include "kit/BaseUIUtils.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/context/manager/WalletManagerHandler.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/lists/ListParts.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/MarketService.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WalletToasts.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

WalletManagerPage::WalletManagerPage(std::shared_ptr<WalletManagerHandler> handler, std::shared_ptr<ChainBean> filter,
    WalletScreenPorts ports, ChainLookup chainOf, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , filter_(std::move(filter))
    , ports_(std::move(ports))
    , chainOf_(std::move(chainOf))
{
    setObjectName(QStringLiteral("WalletManagerPage"));
    screenparts::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<WalletManagerPage> self(this);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("选择钱包"), nullptr, {}, nullptr, [self] {
        if (self)
            self->leave();
    }));
    const QList<AccountBean>& accounts = handler_->state().accountList;
    model_ = new QStandardItemModel(this);
    const QString mark = MarketService::currencyMark();
    const QString copy = i18n(QStringLiteral("复制"));
    int selected = -1;
    for (int i = 0; i < accounts.size(); ++i) {
        const AccountBean& account = accounts[i];
        const bool marked = handler_->currentAccount && handler_->currentAccount->accountId == account.accountId;
        if (marked)
            selected = i;
        const ShownAddress shown = ShownAddress::of(account, filter_.get(), chainOf_);
        auto* item = new QStandardItem(account.walletName() + QStringLiteral("  ✎"));
        // A wallet whose secret went with a lost keyring says how it signs again.
        item->setData(account.secretLost()
                // text-check: allow (the wallet catalogue's source key)
                ? i18n(QStringLiteral("密钥已丢失，请重新导入该钱包的助记词或私钥"))
                : mark + QLatin1Char(' ') + account.valuation,
            ManageRowDelegate::LineRole);
        if (shown.address)
            item->setData(shown.label + QStringLiteral(": ") + AddressFormatter(shown.address->address).mask(),
                ManageRowDelegate::SecondLineRole);
        item->setData(copy, ManageRowDelegate::ActionRole);
        item->setData(marked, ManageRowDelegate::MarkedRole);
        item->setData(true, ManageRowDelegate::TitleTapRole);
        item->setData(true, ManageRowDelegate::CardRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
    auto* delegate = new ManageRowDelegate(kRowHeight, {}, this);
    list_ = listparts::listView(model_, delegate, this, QStringLiteral("walletManager.list"));
    column->addWidget(list_, 1);
    connect(delegate, &ManageRowDelegate::tapped, this, [this](int row, const QString& part) {
        const QList<AccountBean>& all = handler_->state().accountList;
        if (row < 0 || row >= all.size())
            return;
        if (part == QLatin1String("title")) {
            [[maybe_unused]] QCoro::Task<void> t = openWallet(row);
        } else if (part == QLatin1String("action")) {
            const ShownAddress shown = ShownAddress::of(all[row], filter_.get(), chainOf_);
            if (shown.address)
                WalletToasts::copyAndShowToast(this, shown.address->address);
        } else {
            kit::CustomPop::pop(this, QVariant::fromValue(all[row]));
        }
    });
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 10, 20, 30);
    bottom->addWidget(screenparts::primaryButton(
        i18n(QStringLiteral("添加钱包")), [this] { [[maybe_unused]] QCoro::Task<void> t = addWallet(); }, this,
        QStringLiteral("walletManager.add")));
    column->addLayout(bottom);
    // The box's height is known once laid out.
    QTimer::singleShot(0, this, [self, selected, count = int(accounts.size())] {
        if (self)
            self->list_->verticalScrollBar()->setValue(
                initialScroll(selected, count, self->list_->viewport()->height()));
    });
}

int WalletManagerPage::initialScroll(int selectedIndex, int count, int boxHeight)
{
    if (boxHeight <= 0 || selectedIndex <= boxHeight / kRowHeight)
        return 0;
    return std::max(0, count * kRowHeight - boxHeight);
}

void WalletManagerPage::leave()
{
    // The wallet as listed now: renamed on its own page, it goes back under its new name.
    const QList<AccountBean>& accounts = handler_->state().accountList;
    if (handler_->currentAccount)
        for (const AccountBean& a : accounts)
            if (a.accountId == handler_->currentAccount->accountId) {
                kit::CustomPop::pop(this, QVariant::fromValue(a));
                return;
            }
    kit::CustomPop::pop(this);
}

QCoro::Task<void> WalletManagerPage::openWallet(int row)
{
    QPointer<WalletManagerPage> self(this);
    const std::shared_ptr<WalletManagerHandler> handler = handler_;
    const AccountBean account = handler->state().accountList.at(row);
    QWidget* route = kit::CustomPop::routeOf(this);
    QPointer<QWidget> routeGuard(route ? route : this);
    co_await ports_.openRoute(QStringLiteral("/account_manager"), RouteArguments::list({ account, filter_ }));
    co_await handler->refreshAccountList();
    // The list went with the last wallet: nothing to choose from.
    if (routeGuard && handler->state().accountList.isEmpty())
        kit::CustomPop::pop(routeGuard);
}

QCoro::Task<void> WalletManagerPage::addWallet()
{
    // The list is built again on every change of its state: the flow holds the route.
    QWidget* routeWidget = kit::CustomPop::routeOf(this);
    QPointer<QWidget> route(routeWidget ? routeWidget : this);
    const std::shared_ptr<WalletManagerHandler> handler = handler_;
    const WalletScreenPorts ports = ports_;
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> sheet(body);
    const QStringList titles { i18n(QStringLiteral("创建钱包")), i18n(QStringLiteral("导入钱包")) };
    for (int i = 0; i < titles.size(); ++i) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(15, 0, 15, 0);
        line->addWidget(screenparts::label(titles[i], 15, kit::CTheme::defaultTheme().mainText(), content), 1);
        line->addWidget(
            screenparts::label(QStringLiteral("›"), 18, kit::CTheme::defaultTheme().secondaryText(), content));
        auto* row = new kit::CellGestureDetector(
            content,
            [sheet, i] {
                if (sheet)
                    kit::CustomPop::pop(sheet, i);
            },
            body);
        row->setObjectName(QStringLiteral("walletManager.add%1").arg(i));
        row->setFixedHeight(75);
        rows->addWidget(row);
    }
    // text-check: allow (the wallet catalogue's source key)
    const QVariant choice = co_await showBottomDialog(this, body, i18n(QStringLiteral("添加钱包")));
    if (!route || !choice.isValid())
        co_return;
    const QVariant made = co_await ports.openRoute(
        choice.toInt() == 0 ? QStringLiteral("/create") : QStringLiteral("/import"), RouteArguments());
    if (!made.canConvert<AccountBean>())
        co_return;
    const AccountBean account = made.value<AccountBean>();
    handler->currentAccount = account;
    if (ports.savePreference)
        ports.savePreference(QStringLiteral("defaultAccount"), QString::number(account.accountId));
    co_await handler->refreshAccountList();
}
