#include "MyOrdersPage.h"

#include "MyOrderSubsPage.h"
#include "OrderCardDelegate.h"
#include "OrderCardModel.h"
#include "OrderDetailPage.h"
#include "ShopCalls.h"
#include "ShopLook.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace shop {
namespace {

const QString kTag = QStringLiteral("【订单列表】");
constexpr int kLoadMoreReach = 200;

} // namespace

MyOrdersPage::MyOrdersPage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("MyOrdersPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MyOrdersPage { background: %1; }").arg(look::kPage.name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QPushButton* subOrders = look::flatButton(QStringLiteral("orders.subOrders"),
        shell::S().text(QStringLiteral("shop.orders.subView")),
        palette::sheet(QStringLiteral("color: @shop.accent; font-size: 14px; border: none; background: transparent;")),
        nullptr);
    connect(subOrders, &QPushButton::clicked, this, [this] {
        shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
        if (navigator && engine_)
            navigator->push(engine_.run([] { return new MyOrderSubsPage(); }));
    });
    outer->addWidget(look::titleBar(
        QStringLiteral("orders"), shell::S().text(QStringLiteral("shop.orders.title")),
        [this] { kit::CustomPop::pop(this); }, this, subOrders));

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("orders.header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(palette::sheet(QStringLiteral("#orders\\.header { background: @white; }")));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 4, 12, 8);
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(24);
    for (int i = 0; i < OrdersList::tabs().size(); ++i) {
        QPushButton* tab
            = look::flatButton(QStringLiteral("orders.tab%1").arg(i), OrdersList::tabs().at(i).label, {}, header);
        connect(tab, &QPushButton::clicked, this, [this, i] { _onTabChanged(i); });
        tabs_.append(tab);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch();
    headerLayout->addLayout(tabRow);
    const look::SearchBox searchBox = look::searchBox(
        QStringLiteral("orders"), shell::S().text(QStringLiteral("shop.orders.searchOrderNo")), header);
    search_ = searchBox.field;
    clear_ = searchBox.clear;
    clear_->setVisible(false);
    connect(search_, &QLineEdit::returnPressed, this, [this] { _onSearch(); });
    connect(clear_, &QPushButton::clicked, this, [this] {
        search_->clear();
        _onSearch();
    });
    headerLayout->addWidget(searchBox.box);
    outer->addWidget(header);

    stack_ = new QStackedWidget(this);
    stack_->addWidget(look::spinnerPage(QStringLiteral("orders.spinner"), stack_));
    model_ = new OrderCardModel(this);
    view_ = orderCardList(
        QStringLiteral("orders.list"), model_, kLoadMoreReach, [this](const QString& id) { openOrder(id); },
        [this] { _loadMore(); }, [this] { _onRefresh(); }, stack_);
    stack_->addWidget(view_);

    auto* empty = new QWidget(stack_);
    empty->setObjectName(QStringLiteral("orders.empty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    QLabel* inbox = look::label(QStringLiteral("orders.emptyIcon"), QStringLiteral("📥"), palette::grey80, 64, empty);
    inbox->setAlignment(Qt::AlignCenter);
    QLabel* none = look::label(QStringLiteral("orders.emptyText"),
        shell::S().text(QStringLiteral("shop.orders.noOrders")), look::kGrey, 14, empty);
    none->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(inbox);
    emptyLayout->addWidget(none);
    emptyLayout->addStretch();
    stack_->addWidget(empty);
    stack_->addWidget(look::failedPage([this] { _onRefresh(); }, stack_));
    outer->addWidget(stack_, 1);

    render();
    QTimer::singleShot(0, this, [this] { _initAndLoadOrders(); });
}

MyOrdersPage::~MyOrdersPage() = default;

void MyOrdersPage::render()
{
    for (int i = 0; i < tabs_.size(); ++i)
        look::styleTab(tabs_[i], i == list_.tab);
    clear_->setVisible(!search_->text().isEmpty());
    if (list_.pager.loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(list_.orders.isEmpty() ? (list_.pager.firstPageFailed ? 3 : 2) : 1);
    model_->setFooter(list_.pager.endReached && !list_.orders.isEmpty()
            ? shell::S().text(QStringLiteral("shop.orders.noMore"))
            : QString());
}

QCoro::Task<void> MyOrdersPage::_initAndLoadOrders()
{
    QPointer<MyOrdersPage> self(this);
    co_await initShopToken(engine_);
    if (!self)
        co_return;
    co_await _loadOrders();
}

QCoro::Task<void> MyOrdersPage::_loadOrders(bool refresh)
{
    QPointer<MyOrdersPage> self(this);
    const ShopPager::Ticket ticket = list_.pager.begin(refresh);
    if (refresh)
        render();
    const std::optional<int> status = list_.status();
    const QString search = search_->text().trimmed();
    Log::debug(kTag
        + QStringLiteral("请求 status=%1 page=%2")
            .arg(status ? QString::number(*status) : QStringLiteral("null"))
            .arg(ticket.page));
    const shellapi::ApiReply byId = co_await shopCall(
        engine_, [=](shellapi::ApiService& api) { return api.getMyOrders(ticket.page, status, search); });
    if (!self)
        co_return;
    shellapi::ApiReply reply = byId;
    if (OrdersList::tryAsBuyerOrderId(search, byId)) {
        reply = co_await shopCall(
            engine_, [=](shellapi::ApiService& api) { return api.getMyOrders(ticket.page, status, {}, search); });
        if (!self)
            co_return;
    }
    if (!reply.ok) {
        Log::debug(QStringLiteral("加载订单失败: ") + reply.error);
        Log::debug(QStringLiteral("堆栈: MyOrdersPage::_loadOrders page %1").arg(ticket.page));
    } else {
        const QJsonObject data = reply.body.value(QStringLiteral("data")).toObject();
        Log::debug(kTag
            + QStringLiteral("响应 code=%1 msg=%2")
                .arg(reply.body.value(QStringLiteral("code")).toVariant().toString(),
                    reply.body.value(QStringLiteral("msg")).toString()));
        Log::debug(kTag
            + QStringLiteral("total=%1 list=%2")
                .arg(data.value(QStringLiteral("total")).toVariant().toString())
                .arg(data.value(QStringLiteral("list")).toArray().size()));
    }
    QString failure;
    const std::optional<int> parsed = list_.apply(ticket, reply, &failure);
    if (parsed) {
        Log::debug(kTag + QStringLiteral("解析订单 %1 条").arg(*parsed));
        QList<OrderCard> cards;
        for (const Order& order : list_.orders.mid(ticket.refresh ? 0 : list_.orders.size() - *parsed))
            cards.append(OrdersList::cardOf(order));
        model_->takePage(ticket.refresh, cards);
    } else if (!failure.isEmpty())
        Log::debug(kTag + QStringLiteral("失败: ") + failure);
    render();
}

QCoro::Task<void> MyOrdersPage::_loadMore()
{
    if (!list_.pager.startLoadMore())
        co_return;
    co_await _loadOrders(false);
}

QCoro::Task<void> MyOrdersPage::_onRefresh()
{
    co_await _loadOrders(true);
}

void MyOrdersPage::_onTabChanged(int tab)
{
    if (tab < 0 || tab >= OrdersList::tabs().size() || tab == list_.tab)
        return;
    list_.tab = tab;
    changeFilter();
}

void MyOrdersPage::_onSearch()
{
    changeFilter();
}

void MyOrdersPage::changeFilter()
{
    // The orders of another tab or search are no answer to this one: should
    // its load fail, the page says so instead of showing them under it.
    list_.orders.clear();
    model_->takePage(true, {});
    _loadOrders(true);
}

QCoro::Task<void> MyOrdersPage::openOrder(QString orderId)
{
    QPointer<MyOrdersPage> self(this);
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator || !engine_)
        co_return;
    QWidget* detail = engine_.run([&] { return new OrderDetailPage(orderId); });
    co_await shell::pushAndWait(navigator, detail);
    if (!self)
        co_return;
    _onRefresh();
}

} // namespace shop
