#include "ChainManagerPage.h"

#include "ManageRowDelegate.h"
#include "kit/BaseUIUtils.h"
#include "wallet/context/manager/ChainManagerHandler.h"
#include "wallet/lists/ListParts.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/EmptyView.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

ChainManagerPage::ChainManagerPage(std::shared_ptr<ChainManagerHandler> handler, std::shared_ptr<Fields> fields,
    WalletScreenPorts ports, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , fields_(std::move(fields))
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("ChainManagerPage"));
    screenparts::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("节点设置")));
    kit::TitleTabBar* bar = kit::BaseUIUtils::UniTitleTabBar(
        { i18n(QStringLiteral("默认网络")), i18n(QStringLiteral("自定义网络")) }, 15, this);
    bar->setObjectName(QStringLiteral("chainManager.tabs"));
    bar->setContentsMargins(15, 0, 15, 0);
    column->addWidget(bar);
    tabs_ = new QStackedWidget(this);
    tabs_->addWidget(tab(false));
    tabs_->addWidget(tab(true));
    column->addWidget(tabs_, 1);
    tabs_->setCurrentIndex(fields_->tab);
    bar->setCurrentIndex(fields_->tab);
    bar->onChanged = [this](int index) {
        fields_->tab = index;
        tabs_->setCurrentIndex(index);
    };
}

QList<std::shared_ptr<ChainBean>> ChainManagerPage::tabNetworks(
    const QList<std::shared_ptr<ChainBean>>& all, bool custom)
{
    QList<std::shared_ptr<ChainBean>> kept;
    for (const auto& chain : all)
        if ((chain->customerType == 2) == custom)
            kept << chain;
    return kept;
}

QWidget* ChainManagerPage::tab(bool custom)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    const QList<std::shared_ptr<ChainBean>> networks = tabNetworks(handler_->state().chainList, custom);
    const QString name = custom ? QStringLiteral("chainManager.custom") : QStringLiteral("chainManager.defaults");
    if (networks.isEmpty()) {
        auto* empty = new EmptyView;
        empty->setObjectName(name + QStringLiteral(".empty"));
        column->addWidget(empty, 1);
    } else {
        auto* model = new QStandardItemModel(page);
        for (const auto& chain : networks) {
            auto* item = new QStandardItem(chain->chainName);
            item->setData(chain->rpcUrl, ManageRowDelegate::LineRole);
            item->setData(true, ManageRowDelegate::ArrowRole);
            item->setEditable(false);
            model->appendRow(item);
        }
        auto* delegate = new ManageRowDelegate(79, {}, page);
        column->addWidget(listparts::listView(model, delegate, page, name), 1);
        connect(delegate, &ManageRowDelegate::tapped, this, [this, networks](int row, const QString&) {
            if (row >= 0 && row < networks.size()) {
                [[maybe_unused]] QCoro::Task<void> t
                    = open(QStringLiteral("/chain_node"), RouteArguments::of(networks.at(row)));
            }
        });
    }
    if (custom) {
        auto* add = screenparts::primaryButton(
            QStringLiteral("+ ") + i18n(QStringLiteral("添加自定义网络")),
            [this] { [[maybe_unused]] QCoro::Task<void> t = open(QStringLiteral("/add_chain"), RouteArguments()); },
            page, QStringLiteral("chainManager.add"));
        auto* bottom = new QVBoxLayout;
        bottom->setContentsMargins(20, 10, 20, 30);
        bottom->addWidget(add);
        column->addLayout(bottom);
    }
    return page;
}

QCoro::Task<void> ChainManagerPage::open(QString route, RouteArguments arguments)
{
    QPointer<ChainManagerPage> self(this);
    const std::shared_ptr<ChainManagerHandler> handler = handler_;
    if (!ports_.openRoute)
        co_return;
    co_await ports_.openRoute(std::move(route), std::move(arguments));
    // The node page may have removed a network, the add page added one.
    handler->refreshChainList();
}
