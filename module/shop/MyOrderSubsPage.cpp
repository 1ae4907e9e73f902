#include "MyOrderSubsPage.h"

#include "OrderCardDelegate.h"
#include "OrderCardModel.h"
#include "OrderDetailPage.h"
#include "OrderStates.h"
#include "ShopCalls.h"
#include "ShopLook.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace shop {
namespace {

constexpr int kLoadMoreReach = 120;

// A row of buttons that scrolls sideways.
QScrollArea* sidewaysRow(const QString& name, QHBoxLayout** row, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFixedHeight(38);
    area->setStyleSheet(
        palette::sheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: @white; }")));
    auto* strip = new QWidget(area);
    *row = new QHBoxLayout(strip);
    (*row)->setContentsMargins(0, 0, 0, 0);
    (*row)->setSpacing(10);
    area->setWidget(strip);
    return area;
}

} // namespace

MyOrderSubsPage::MyOrderSubsPage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("MyOrderSubsPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MyOrderSubsPage { background: %1; }").arg(look::kPage.name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(look::titleBar(
        QStringLiteral("subOrders"), shell::S().text(QStringLiteral("shop.orders.subView")),
        [this] { kit::CustomPop::pop(this); }, this));

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("subOrders.header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(palette::sheet(QStringLiteral("#subOrders\\.header { background: @white; }")));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 2, 12, 8);
    headerLayout->setSpacing(6);
    QHBoxLayout* tabRow = nullptr;
    headerLayout->addWidget(sidewaysRow(QStringLiteral("subOrders.tabs"), &tabRow, header));
    tabRow->setSpacing(20);
    for (int i = 0; i < OrderStates::subOrderTabs().size(); ++i) {
        QPushButton* tab = look::flatButton(
            QStringLiteral("subOrders.tab%1").arg(i), OrderStates::subOrderTabs().at(i).label, {}, header);
        connect(tab, &QPushButton::clicked, this, [this, i] { _onTabChanged(i); });
        tabs_.append(tab);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch();
    QHBoxLayout* chipRow = nullptr;
    headerLayout->addWidget(sidewaysRow(QStringLiteral("subOrders.chips"), &chipRow, header));
    for (int i = 0; i < OrderStates::subOrderSearchFields().size(); ++i) {
        const OrderStates::SearchField field = OrderStates::subOrderSearchFields().at(i);
        QPushButton* chip = look::flatButton(QStringLiteral("subOrders.chip%1").arg(i), field.label, {}, header);
        chip->setFixedHeight(28);
        connect(chip, &QPushButton::clicked, this, [this, key = field.key] {
            list_.searchKey = key;
            render();
        });
        chips_.append(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch();
    auto* searchRow = new QHBoxLayout;
    const look::SearchBox searchBox = look::searchBox(
        QStringLiteral("subOrders"), shell::S().text(QStringLiteral("shop.orders.searchHint")), header);
    search_ = searchBox.field;
    clear_ = searchBox.clear;
    connect(search_, &QLineEdit::returnPressed, this, [this] { changeFilter(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { render(); });
    connect(clear_, &QPushButton::clicked, this, [this] {
        search_->clear();
        changeFilter();
    });
    searchRow->addWidget(searchBox.box, 1);
    QPushButton* go = look::flatButton(QStringLiteral("subOrders.searchButton"),
        shell::S().text(QStringLiteral("shop.orders.search")),
        palette::sheet(QStringLiteral(
            "background: @shop.accent; color: @white; border-radius: 16px; padding: 6px 16px; font-size: 14px;")),
        header);
    connect(go, &QPushButton::clicked, this, [this] { changeFilter(); });
    searchRow->addWidget(go);
    headerLayout->addLayout(searchRow);
    outer->addWidget(header);

    stack_ = new QStackedWidget(this);
    stack_->addWidget(look::spinnerPage(QStringLiteral("subOrders.spinner"), stack_));
    model_ = new OrderCardModel(this);
    const auto open = [this](const QString& orderId) {
        shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
        if (navigator && engine_)
            navigator->push(engine_.run([&] { return new OrderDetailPage(orderId); }));
    };
    view_ = orderCardList(
        QStringLiteral("subOrders.list"), model_, kLoadMoreReach, open, [this] { _loadMore(); },
        [this] { _loadList(true); }, stack_);
    stack_->addWidget(view_);
    QLabel* empty = look::label(QStringLiteral("subOrders.empty"),
        shell::S().text(QStringLiteral("shop.orders.noSubOrders")), look::kGrey, 14, stack_);
    empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->setContentsMargins(0, 80, 0, 0);
    stack_->addWidget(empty);
    stack_->addWidget(look::failedPage([this] { _loadList(true); }, stack_));
    outer->addWidget(stack_, 1);

    render();
    QTimer::singleShot(0, this, [this] { _initAndLoad(); });
}

MyOrderSubsPage::~MyOrderSubsPage() = default;

void MyOrderSubsPage::render()
{
    for (int i = 0; i < tabs_.size(); ++i)
        look::styleTab(tabs_[i], i == list_.tab);
    for (int i = 0; i < chips_.size(); ++i) {
        const bool chosen = OrderStates::subOrderSearchFields().at(i).key == list_.searchKey;
        chips_[i]->setStyleSheet(chosen
                ? palette::sheet(QStringLiteral("background: @shop.accent; color: @white; border-radius: 14px; "
                                                "padding: 0 12px; font-size: 13px;"))
                : palette::sheet(QStringLiteral(
                      "background: @grey95; color: @grey40; border-radius: 14px; padding: 0 12px; font-size: 13px;")));
    }
    clear_->setVisible(!search_->text().isEmpty());
    if (list_.pager.loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(list_.entries.isEmpty() ? (list_.pager.firstPageFailed ? 3 : 2) : 1);
    model_->setFooter(list_.pager.endReached && !list_.entries.isEmpty()
            ? shell::S().text(QStringLiteral("shop.orders.noMore"))
            : QString());
}

QCoro::Task<void> MyOrderSubsPage::_initAndLoad()
{
    QPointer<MyOrderSubsPage> self(this);
    co_await initShopToken(engine_);
    if (!self)
        co_return;
    co_await _loadList(true);
}

QCoro::Task<void> MyOrderSubsPage::_loadList(bool refresh)
{
    QPointer<MyOrderSubsPage> self(this);
    const ShopPager::Ticket ticket = list_.pager.begin(refresh);
    if (refresh)
        render();
    const shellapi::ApiService::SubOrderFilter filter = list_.filter(search_->text());
    const shellapi::ApiReply reply = co_await shopCall(engine_, [=](shellapi::ApiService& api) {
        return api.getMyOrderSubList(ticket.page, ticket.page, ShopPager::kPageSize, filter);
    });
    if (!self)
        co_return;
    if (const std::optional<int> parsed = list_.apply(ticket, reply)) {
        QList<OrderCard> cards;
        for (const QJsonObject& entry : list_.entries.mid(ticket.refresh ? 0 : list_.entries.size() - *parsed))
            cards.append(SubOrdersList::cardOf(entry));
        model_->takePage(ticket.refresh, cards);
    }
    render();
}

QCoro::Task<void> MyOrderSubsPage::_loadMore()
{
    if (!list_.pager.startLoadMore())
        co_return;
    co_await _loadList(false);
}

void MyOrderSubsPage::_onTabChanged(int tab)
{
    if (tab < 0 || tab >= OrderStates::subOrderTabs().size() || tab == list_.tab)
        return;
    list_.tab = tab;
    changeFilter();
}

void MyOrderSubsPage::changeFilter()
{
    // The entries of another tab or search are no answer to this one: should
    // its load fail, the page says so instead of showing them under it.
    list_.entries.clear();
    model_->takePage(true, {});
    _loadList(true);
}

} // namespace shop
