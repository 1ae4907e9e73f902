#include "MyOrderSubsPage.h"

#include "OrderCardDelegate.h"
#include "OrderCardModel.h"
#include "OrderDetailPage.h"
#include "OrderStates.h"
#include "ShopCalls.h"
#include "ShopLook.h"

#include "finance/FinanceLook.h"
#include "kit/CustomPop.h"
#include "ui/PullToRefresh.h"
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
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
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
    outer->addWidget(look::titleBar(QStringLiteral("subOrders"), QStringLiteral("子订单视图"), [this] { kit::CustomPop::pop(this); }, this));

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("subOrders.header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#subOrders\\.header { background: white; }"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 2, 12, 8);
    headerLayout->setSpacing(6);
    QHBoxLayout* tabRow = nullptr;
    headerLayout->addWidget(sidewaysRow(QStringLiteral("subOrders.tabs"), &tabRow, header));
    tabRow->setSpacing(20);
    for (int i = 0; i < OrderStates::subOrderTabs().size(); ++i) {
        QPushButton* tab = look::flatButton(QStringLiteral("subOrders.tab%1").arg(i), OrderStates::subOrderTabs().at(i).label, {}, header);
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
    auto* searchBox = new QWidget(header);
    searchBox->setObjectName(QStringLiteral("subOrders.searchBox"));
    searchBox->setAttribute(Qt::WA_StyledBackground);
    searchBox->setStyleSheet(QStringLiteral("#subOrders\\.searchBox { background: #F2F3F5; border-radius: 18px; }"));
    searchBox->setFixedHeight(36);
    auto* boxRow = new QHBoxLayout(searchBox);
    boxRow->setContentsMargins(12, 0, 6, 0);
    boxRow->addWidget(look::label(QStringLiteral("subOrders.searchIcon"), QStringLiteral("🔍"), look::kGrey, 14, searchBox));
    search_ = new QLineEdit(searchBox);
    search_->setObjectName(QStringLiteral("subOrders.search"));
    search_->setPlaceholderText(QStringLiteral("输入关键词搜索"));
    search_->setFrame(false);
    search_->setStyleSheet(QStringLiteral("background: transparent; font-size: 14px;"));
    connect(search_, &QLineEdit::returnPressed, this, [this] { _loadList(true); });
    connect(search_, &QLineEdit::textChanged, this, [this] { render(); });
    boxRow->addWidget(search_, 1);
    clear_ = look::flatButton(QStringLiteral("subOrders.searchClear"), QStringLiteral("✕"),
                              QStringLiteral("color: #999999; border: none; background: transparent;"), searchBox);
    connect(clear_, &QPushButton::clicked, this, [this] {
        search_->clear();
        _loadList(true);
    });
    boxRow->addWidget(clear_);
    searchRow->addWidget(searchBox, 1);
    QPushButton* go = look::flatButton(QStringLiteral("subOrders.searchButton"), QStringLiteral("搜索"),
                                       QStringLiteral("background: #5669FF; color: white; border-radius: 16px; padding: 6px 16px; font-size: 14px;"), header);
    connect(go, &QPushButton::clicked, this, [this] { _loadList(true); });
    searchRow->addWidget(go);
    headerLayout->addLayout(searchRow);
    outer->addWidget(header);

    stack_ = new QStackedWidget(this);
    auto* loading = new QWidget(stack_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new finance::Spinner(32, look::kAccent, loading);
    spinner->setObjectName(QStringLiteral("subOrders.spinner"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    stack_->addWidget(loading);
    model_ = new OrderCardModel(this);
    view_ = new QListView(stack_);
    view_->setObjectName(QStringLiteral("subOrders.list"));
    view_->setModel(model_);
    view_->setItemDelegate(new OrderCardDelegate(view_));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(look::kPage.name()));
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() >= model_->cardCount())
            return;
        const QString orderId = model_->card(index.row()).openId;
        shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
        if (orderId.isEmpty() || !navigator || !engine_)
            return;
        navigator->push(engine_.run([&] { return new OrderDetailPage(orderId); }));
    });
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _onScroll(); });
    new PullToRefresh(view_, [this] { _loadList(true); });
    stack_->addWidget(view_);
    QLabel* empty = look::label(QStringLiteral("subOrders.empty"), QStringLiteral("暂无子订单"), look::kGrey, 14, stack_);
    empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->setContentsMargins(0, 80, 0, 0);
    stack_->addWidget(empty);
    outer->addWidget(stack_, 1);

    render();
    QTimer::singleShot(0, this, [this] { _initAndLoad(); });
}

MyOrderSubsPage::~MyOrderSubsPage() = default;

void MyOrderSubsPage::render()
{
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setStyleSheet(i == list_.tab ? QStringLiteral("font-size: 15px; font-weight: bold; color: #5669FF; border: none;"
                                                                "border-bottom: 3px solid #5669FF; padding-bottom: 4px; background: transparent;")
                                               : QStringLiteral("font-size: 15px; color: #666666; border: none; padding-bottom: 7px; background: transparent;"));
    }
    for (int i = 0; i < chips_.size(); ++i) {
        const bool chosen = OrderStates::subOrderSearchFields().at(i).key == list_.searchKey;
        chips_[i]->setStyleSheet(chosen ? QStringLiteral("background: #5669FF; color: white; border-radius: 14px; padding: 0 12px; font-size: 13px;")
                                        : QStringLiteral("background: #F2F3F5; color: #666666; border-radius: 14px; padding: 0 12px; font-size: 13px;"));
    }
    clear_->setVisible(!search_->text().isEmpty());
    if (list_.pager.loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(list_.entries.isEmpty() ? 2 : 1);
    model_->setFooter(list_.pager.endReached && !list_.entries.isEmpty() ? QStringLiteral("没有更多数据啦～") : QString());
}

QCoro::Task<void> MyOrderSubsPage::_initAndLoad()
{
    QPointer<MyOrderSubsPage> self(this);
    auto awaited = initShopToken(engine_);
    co_await std::move(awaited);
    if (!self)
        co_return;
    auto loaded = _loadList(true);
    co_await std::move(loaded);
}

QCoro::Task<void> MyOrderSubsPage::_loadList(bool refresh)
{
    QPointer<MyOrderSubsPage> self(this);
    const ShopPager::Ticket ticket = list_.pager.begin(refresh);
    if (refresh)
        render();
    const shellapi::ApiService::SubOrderFilter filter = list_.filter(search_->text());
    auto awaited = shopCall(engine_, [=](shellapi::ApiService& api) {
        return api.getMyOrderSubList(ticket.page, ticket.page, ShopPager::kPageSize, filter);
    });
    const shellapi::ApiReply reply = co_await std::move(awaited);
    if (!self)
        co_return;
    if (const std::optional<int> parsed = list_.apply(ticket, reply)) {
        QList<OrderCard> cards;
        for (qsizetype i = ticket.refresh ? 0 : list_.entries.size() - *parsed; i < list_.entries.size(); ++i)
            cards.append(SubOrdersList::cardOf(list_.entries.at(i)));
        if (ticket.refresh)
            model_->setCards(cards);
        else
            model_->appendCards(cards);
    }
    render();
}

QCoro::Task<void> MyOrderSubsPage::_loadMore()
{
    if (!list_.pager.startLoadMore())
        co_return;
    auto awaited = _loadList(false);
    co_await std::move(awaited);
}

void MyOrderSubsPage::_onScroll()
{
    const QScrollBar* bar = view_->verticalScrollBar();
    if (bar->value() >= bar->maximum() - kLoadMoreReach)
        _loadMore();
}

void MyOrderSubsPage::_onTabChanged(int tab)
{
    if (tab < 0 || tab >= OrderStates::subOrderTabs().size() || tab == list_.tab)
        return;
    list_.tab = tab;
    _loadList(true);
}

} // namespace shop
