#include "kyc/GlobalRemitHistoryPage.h"

#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "kyc/GlobalRemitDetailPage.h"
#include "kyc/GlobalRemitHistoryList.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"
#include "shell/Navigator.h"

#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kyc {
namespace {

enum BodyIndex { kSpinner = 0, kEmpty = 1, kRows = 2, kFailed = 3 };

} // namespace

GlobalRemitHistoryPage::GlobalRemitHistoryPage(QString language, QWidget* parent)
    : QWidget(parent)
    , language_(std::move(language))
{
    QLabel* title = nullptr;
    QVBoxLayout* column = remitPageFrame(this, QStringLiteral("GlobalRemitHistoryPage"), palette::css(palette::white),
        QStringLiteral("remitHistory"), &title);
    title->setText(RemitRecordText::get(language_, QStringLiteral("historyTitle")));

    body_ = new QStackedWidget(this);
    auto* spinnerPage = new QWidget(body_);
    auto* s = new QVBoxLayout(spinnerPage);
    auto* spinner = new finance::Spinner(32, finance::look::kLightBlue, spinnerPage);
    spinner->setObjectName(QStringLiteral("remitHistory.spinner"));
    s->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(spinnerPage);

    // The empty state is pulled like the list: a person who has just sent
    // an order can refresh from here, not only by leaving the page.
    auto* emptyArea = new QScrollArea(body_);
    emptyArea->setObjectName(QStringLiteral("remitHistory.emptyArea"));
    emptyArea->setFrameShape(QFrame::NoFrame);
    emptyArea->setWidgetResizable(true);
    emptyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* emptyPage = new QWidget(emptyArea);
    auto* e = new QVBoxLayout(emptyPage);
    e->addStretch(1);
    e->addWidget(finance::textLabel(QStringLiteral("🧾"), finance::look::kGrey, 44), 0, Qt::AlignCenter);
    auto* empty = finance::textLabel(
        RemitRecordText::get(language_, QStringLiteral("historyEmpty")), finance::look::kGrey, 14, 400, emptyPage);
    empty->setObjectName(QStringLiteral("remitHistory.empty"));
    e->addWidget(empty, 0, Qt::AlignCenter);
    e->addStretch(2);
    emptyArea->setWidget(emptyPage);
    // On the page's own white, as the list is.
    emptyArea->viewport()->setAutoFillBackground(false);
    emptyPage->setAutoFillBackground(false);
    new PullToRefresh(emptyArea, [this] {
        if (!isLoading_)
            loadTransactions();
    });
    body_->addWidget(emptyArea);

    view_ = new QListView(body_);
    view_->setObjectName(QStringLiteral("remitHistory.list"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    model_ = new GlobalRemitHistoryModel(view_);
    view_->setModel(model_);
    view_->setItemDelegate(new GlobalRemitHistoryDelegate(language_, view_));
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.data(GlobalRemitHistoryModel::IsFooter).toBool())
            openDetail(index.data(GlobalRemitHistoryModel::Order).value<QJsonObject>());
    });
    new PullToRefresh(view_, [this] { loadTransactions(); });
    body_->addWidget(view_);
    // A list that did not come is not "no records".
    QWidget* failed = kit::failedLoadView(body_, [this] {
        if (!isLoading_)
            loadTransactions();
    });
    failed->setObjectName(QStringLiteral("remitHistory.failed"));
    body_->addWidget(failed);
    column->addWidget(body_, 1);

    render();
    loadTransactions();
}

void GlobalRemitHistoryPage::render()
{
    model_->sync(list_.transactions, list_.hasMore);
    body_->setCurrentIndex(isLoading_       ? kSpinner
            : !list_.transactions.isEmpty() ? kRows
            : loadFailed_                   ? kFailed
                                            : kEmpty);
}

QCoro::Task<void> GlobalRemitHistoryPage::loadTransactions()
{
    QPointer<GlobalRemitHistoryPage> self(this);
    isLoading_ = true;
    render();
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [](shellapi::TolvanaApiService& api) { return api.getTransactionList(1); });
    if (!self)
        co_return;
    loadFailed_ = !reply.ok || !finance::isSuccess(reply.body);
    if (reply.ok)
        list_.applyFirstPage(reply.body);
    else
        Log::warn(QStringLiteral("加载交易列表失败: ") + reply.error);
    isLoading_ = false;
    render();
}

void GlobalRemitHistoryPage::onScroll()
{
    const QScrollBar* bar = view_->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 200)
        loadMoreTransactions();
}

QCoro::Task<void> GlobalRemitHistoryPage::loadMoreTransactions()
{
    if (!list_.wantsNextPage())
        co_return;
    QPointer<GlobalRemitHistoryPage> self(this);
    list_.isLoadingMore = true;
    const int page = list_.currentPage + 1;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [page](shellapi::TolvanaApiService& api) { return api.getTransactionList(page); });
    if (!self)
        co_return;
    if (reply.ok)
        list_.applyNextPage(reply.body);
    else
        Log::warn(QStringLiteral("加载更多交易失败: ") + reply.error);
    list_.isLoadingMore = false;
    render();
}

void GlobalRemitHistoryPage::openDetail(const QJsonObject& order)
{
    const QString orderNo = RemitOrder::rowOrderNo(order);
    if (orderNo.isEmpty()) {
        kit::showToast(this, RemitRecordText::get(language_, QStringLiteral("invalidOrder")));
        return;
    }
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator || !engine_)
        return;
    const QString language = language_;
    navigator->push(engine_.run([&] { return new GlobalRemitDetailPage(orderNo, language); }));
}

} // namespace kyc
