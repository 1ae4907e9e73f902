#include "MallHomePage.h"

#include "MallCardDelegate.h"
#include "MallGridView.h"
#include "MallProductModel.h"
#include "ProductDetailPage.h"
#include "PullIndicator.h"
#include "ShopCalls.h"
#include "ShopLook.h"
#include "api/ApiService.h"
#include "api/HostCall.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceFullscreen.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace shop {
namespace {

const QString kMallChannel = QStringLiteral("com.oru.chat/mall");
const QString kInitTag = QStringLiteral("【商城初始化】");
constexpr int kLoadMoreReach = 200;
constexpr int kAccentGrowMs = 180;
constexpr int kAccentWidth = 16;

QCoro::Task<veneer::MethodResponse> callMall(shell::EngineRef engine, QString method)
{
    return finance::callEngineHost(engine, kMallChannel, std::move(method));
}

QString answerText(const veneer::MethodResponse& response)
{
    return response.value.typeId() == QMetaType::QString ? response.value.toString() : QString();
}

QPushButton* flatButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MallHomePage::MallHomePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , productPage_([](const QString& id) { return new ProductDetailPage(id); })
{
    setObjectName(QStringLiteral("MallHomePage"));
    setStyleSheet(palette::sheet(QStringLiteral("#MallHomePage { background: @shop.page; }")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header: tabs, search bar, category bar, a thin rule.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("mallHeader"));
    header->setStyleSheet(palette::sheet(QStringLiteral("#mallHeader { background: @white; }")));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 6);
    headerLayout->setSpacing(8);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(18);
    for (int i = 0; i < 4; ++i) {
        QPushButton* tab = flatButton({}, QStringLiteral("mallTab%1").arg(i), header);
        tabs_.append(tab);
        tab->setStyleSheet(i == 0
                ? palette::sheet(QStringLiteral("font-size: 18px; font-weight: bold; color: @shop.text; border: none;"
                                                "border-bottom: 3px solid @shop.accent; padding-bottom: 2px;"))
                : palette::sheet(QStringLiteral("font-size: 16px; color: @shop.grey; border: none;")));
        if (i > 0)
            connect(tab, &QPushButton::clicked, this,
                [this] { kit::showToast(this, shell::S(this).text(QStringLiteral("mall.comingSoon"))); });
        tabs->addWidget(tab);
    }
    tabs->addStretch();
    headerLayout->addLayout(tabs);

    auto* search = new QWidget(header);
    search->setObjectName(QStringLiteral("mallSearchBar"));
    search->setStyleSheet(
        palette::sheet(QStringLiteral("#mallSearchBar { background: @grey95; border-radius: 18px; }")));
    search->setFixedHeight(36);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(12, 0, 4, 0);
    auto* glass = new QLabel(QStringLiteral("🔍"), search);
    searchField_ = new QLineEdit(search);
    searchField_->setObjectName(QStringLiteral("mallSearchField"));
    searchField_->setFrame(false);
    searchField_->setStyleSheet(QStringLiteral("background: transparent; font-size: 14px;"));
    clearButton_ = flatButton(QStringLiteral("✕"), QStringLiteral("mallSearchClear"), search);
    clearButton_->setVisible(false);
    QPushButton* searchButton = flatButton({}, QStringLiteral("mallSearchButton"), search);
    searchButton_ = searchButton;
    searchButton->setStyleSheet(palette::sheet(
        QStringLiteral("background: @shop.accent; color: @white; border-radius: 14px; padding: 4px 14px;")));
    searchRow->addWidget(glass);
    searchRow->addWidget(searchField_, 1);
    searchRow->addWidget(clearButton_);
    searchRow->addWidget(searchButton);
    connect(searchField_, &QLineEdit::returnPressed, this, [this] { onSearch(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { onSearch(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { onClearSearch(); });
    headerLayout->addWidget(search);

    categoryBar_ = new QScrollArea(header);
    categoryBar_->setObjectName(QStringLiteral("mallCategoryBar"));
    auto* barArea = static_cast<QScrollArea*>(categoryBar_);
    barArea->setFrameShape(QFrame::NoFrame);
    barArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barArea->setFixedHeight(34);
    barArea->setWidgetResizable(true);
    barArea->setStyleSheet(
        palette::sheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: @white; }")));
    auto* chips = new QWidget(barArea);
    categoryRow_ = new QHBoxLayout(chips);
    categoryRow_->setContentsMargins(0, 0, 0, 0);
    categoryRow_->setSpacing(16);
    barArea->setWidget(chips);
    categoryBar_->setVisible(false);
    headerLayout->addWidget(categoryBar_);
    layout->addWidget(header);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93;")));
    layout->addWidget(rule);

    pullIndicator_ = new PullIndicator(QStringLiteral("mallPullIndicator"), this);
    layout->addWidget(pullIndicator_);

    // Content: loading, empty, or the grid with its footer.
    content_ = new QStackedWidget(this);
    auto* loading = new QProgressBar(content_);
    loading->setObjectName(QStringLiteral("mallLoading"));
    loading->setRange(0, 0);
    loading->setTextVisible(false);
    loading->setFixedSize(120, 4);
    // The loading and empty states scroll too, so a pull refreshes them.
    const auto pullable = [this](QWidget* page, const QString& name) {
        auto* area = new QScrollArea(content_);
        area->setObjectName(name);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setStyleSheet(
            palette::sheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: @shop.page; }")));
        area->setWidget(page);
        pullIndicator_->attach(area, [this] { return fetchProducts(true); });
        content_->addWidget(area);
    };
    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(loading, 0, Qt::AlignCenter);
    pullable(loadingPage, QStringLiteral("mallLoadingArea"));

    auto* emptyPage = new QWidget;
    emptyPage->setObjectName(QStringLiteral("mallEmpty"));
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch();
    auto* bag = new QLabel(QStringLiteral("🛍"), emptyPage);
    bag->setAlignment(Qt::AlignCenter);
    bag->setFixedHeight(120);
    bag->setStyleSheet(palette::sheet(QStringLiteral("font-size: 72px; color: @grey80;")));
    auto* emptyText = new QLabel(emptyPage);
    emptyText_ = emptyText;
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setStyleSheet(palette::sheet(QStringLiteral("color: @shop.grey; font-size: 14px;")));
    emptyLayout->addWidget(bag);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch();
    pullable(emptyPage, QStringLiteral("mallEmptyArea"));

    model_ = new MallProductModel(this);
    grid_ = new MallGridView(content_);
    grid_->setObjectName(QStringLiteral("mallProductGrid"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new MallCardDelegate(grid_));
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone list: it scrolls by touch and shows no bar.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setStyleSheet(palette::sheet(QStringLiteral("QAbstractItemView { background: @shop.page; }")));
    // Under the cards: the small indicator while the next page loads, or the end line.
    auto* footer = new QWidget;
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 10, 0, 6);
    moreIndicator_ = new finance::Spinner(18, palette::shop::accent, footer);
    moreIndicator_->setObjectName(QStringLiteral("mallLoadingMore"));
    footer_ = new QLabel(footer);
    footer_->setObjectName(QStringLiteral("mallFooter"));
    footer_->setAlignment(Qt::AlignCenter);
    footer_->setStyleSheet(palette::sheet(QStringLiteral("color: @shop.grey; font-size: 12px;")));
    footerLayout->addWidget(moreIndicator_, 0, Qt::AlignCenter);
    footerLayout->addWidget(footer_);
    grid_->setFooter(footer);
    content_->addWidget(grid_);
    content_->addWidget(look::failedPage([this] { fetchProducts(true); }, content_));
    layout->addWidget(content_, 1);

    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const QString id = model_->card(index.row()).id;
        if (!id.isEmpty())
            openProductDetail(id);
    });
    pullIndicator_->attach(grid_, [this] { return fetchProducts(true); });
    retranslate();
    showState();
    QTimer::singleShot(0, this, [this] { bootstrap(); });
}

void MallHomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        showState();
        rebuildCategoryBar();
    }
}

void MallHomePage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList titles { s.text(QStringLiteral("mall.tabShop")), s.text(QStringLiteral("mall.tabDramas")),
        QStringLiteral("AI"), s.text(QStringLiteral("mall.tabGames")) };
    for (int i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setText(titles.value(i));
    searchField_->setPlaceholderText(s.text(QStringLiteral("mall.searchHint")));
    searchButton_->setText(s.text(QStringLiteral("mall.search")));
    emptyText_->setText(s.text(QStringLiteral("mall.empty")));
}

QString MallHomePage::baseUrl() const
{
    QString url = Config::instance().string(QStringLiteral("shop.apiBaseUrl"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

void MallHomePage::showState()
{
    if (catalog_.loading)
        content_->setCurrentIndex(0);
    else if (catalog_.products.isEmpty())
        content_->setCurrentIndex(catalog_.pager.firstPageFailed ? 3 : 1);
    else
        content_->setCurrentIndex(2);
    QList<MallCatalog::Card> cards;
    for (const QJsonObject& product : catalog_.products)
        cards.append(MallCatalog::cardOf(product, baseUrl()));
    if (model_->rowCount() != cards.size() || catalog_.products.isEmpty() || !cards.isEmpty())
        model_->setCards(cards);
    clearButton_->setVisible(!catalog_.keyword.isEmpty());
    moreIndicator_->setVisible(catalog_.loadingMore());
    const bool ended = !catalog_.loadingMore() && !catalog_.hasMore() && !catalog_.products.isEmpty();
    footer_->setText(ended ? shell::S(this).text(QStringLiteral("mall.end")) : QString());
    footer_->setVisible(ended);
    grid_->relayout();
}

void MallHomePage::rebuildCategoryBar()
{
    while (QLayoutItem* item = categoryRow_->takeAt(0)) {
        // The tapped chip is still in its click handler: it goes later.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto chips = catalog_.categoryChips();
    for (int i = 0; i < chips.size(); ++i) {
        const auto& [id, catalogName] = chips[i];
        // The chip of every category is the app's own text; the others are the shop's names.
        const QString name = id.isEmpty() ? shell::S(this).text(QStringLiteral("mall.allCategories")) : catalogName;
        auto* cell = new QWidget(categoryRow_->parentWidget());
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        QPushButton* chip = flatButton(name, QStringLiteral("mallCategory%1").arg(i), cell);
        const bool selected = id == catalog_.selectedCategoryId;
        chip->setStyleSheet(selected
                ? palette::sheet(
                      QStringLiteral("color: @shop.accent; font-weight: bold; font-size: 14px; border: none;"))
                : palette::sheet(QStringLiteral("color: @grey40; font-size: 14px; border: none;")));
        connect(chip, &QPushButton::clicked, this, [this, id = id] { onCategoryTap(id); });
        column->addWidget(chip);
        auto* bar = new QWidget(cell);
        bar->setObjectName(QStringLiteral("mallCategoryBar%1").arg(i));
        bar->setFixedHeight(2);
        bar->setStyleSheet(palette::sheet(QStringLiteral("background: @shop.accent; border-radius: 1px;")));
        bar->setFixedWidth(0);
        column->addWidget(bar, 0, Qt::AlignHCenter);
        if (selected) {
            // The accent bar grows under the chip that was chosen.
            auto* grow = new QVariantAnimation(bar);
            grow->setDuration(kAccentGrowMs);
            grow->setStartValue(0);
            grow->setEndValue(kAccentWidth);
            connect(grow, &QVariantAnimation::valueChanged, bar,
                [bar](const QVariant& width) { bar->setFixedWidth(width.toInt()); });
            grow->start(QAbstractAnimation::DeleteWhenStopped);
        }
        categoryRow_->addWidget(cell);
    }
    categoryRow_->addStretch();
    categoryBar_->setVisible(!catalog_.categories.isEmpty());
}

QCoro::Task<void> MallHomePage::bootstrap()
{
    QPointer<MallHomePage> self(this);
    co_await syncMallTokensIfNeeded();
    if (!self)
        co_return;
    fetchCategories();
    QTimer::singleShot(0, this, [this] { fetchProducts(true); });
}

QCoro::Task<void> MallHomePage::syncMallTokensIfNeeded()
{
    const shell::EngineRef engine = engine_;
    if (!engine)
        co_return;
    if (engine.run([] { return shellapi::ApiService::instance().hasToken(); })) {
        Log::info(kInitTag + QStringLiteral("复用已有 Token，跳过原生取值"));
        co_return;
    }
    Log::info(kInitTag + QStringLiteral("正在从原生端获取 Token..."));
    const veneer::MethodResponse token = co_await callMall(engine, QStringLiteral("getAuthToken"));
    if (!engine)
        co_return;
    if (!token.isSuccess()) {
        Log::warn(kInitTag + QStringLiteral("获取 Token 失败: ") + shellapi::describeFailure(token));
        co_return;
    }
    const QString text = answerText(token);
    Log::info(kInitTag + QStringLiteral("原生端返回 Token: ")
        + (token.value.isNull() ? QStringLiteral("null") : QStringLiteral("有值(长度:%1)").arg(text.size())));
    if (!text.isEmpty()) {
        engine.run([&] { shellapi::ApiService::instance().setToken(text); });
        Log::info(kInitTag + QStringLiteral("Token 设置成功"));
    } else {
        Log::warn(kInitTag + QStringLiteral("警告: Token 为空，用户可能未登录"));
    }
    const veneer::MethodResponse refresh = co_await callMall(engine, QStringLiteral("getRefreshToken"));
    if (!engine)
        co_return;
    if (!refresh.isSuccess()) {
        Log::warn(kInitTag + QStringLiteral("获取 RefreshToken 失败（原生端可能不支持）: ")
            + shellapi::describeFailure(refresh));
        co_return;
    }
    const QString refreshText = answerText(refresh);
    if (!refreshText.isEmpty()) {
        engine.run([&] { shellapi::ApiService::instance().setRefreshToken(refreshText); });
        Log::info(kInitTag + QStringLiteral("RefreshToken 设置成功"));
    }
}

QCoro::Task<void> MallHomePage::fetchCategories()
{
    QPointer<MallHomePage> self(this);
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [](shellapi::ApiService& api) { return api.getProductCategories(); });
    if (!self)
        co_return;
    catalog_.applyCategories(reply);
    rebuildCategoryBar();
}

QCoro::Task<void> MallHomePage::fetchProducts(bool refresh)
{
    QPointer<MallHomePage> self(this);
    const ShopPager::Ticket ticket = catalog_.beginFetch(refresh);
    const QString category = catalog_.selectedCategoryId;
    const QString keyword = catalog_.keyword;
    const shellapi::ApiReply reply = co_await shopCall(
        engine_, [&](shellapi::ApiService& api) { return api.getProductList(category, keyword, ticket.page); });
    if (!self)
        co_return;
    catalog_.applyPage(reply, ticket);
    showState();
}

QCoro::Task<void> MallHomePage::loadMore()
{
    if (!catalog_.startLoadMore())
        co_return;
    showState();
    co_await fetchProducts(false);
}

void MallHomePage::onScroll()
{
    const QScrollBar* bar = grid_->verticalScrollBar();
    if (bar->value() >= bar->maximum() - kLoadMoreReach)
        loadMore();
}

void MallHomePage::onCategoryTap(const QString& id)
{
    if (!catalog_.selectCategory(id))
        return;
    rebuildCategoryBar();
    showState();
    fetchProducts(true);
}

void MallHomePage::onSearch()
{
    catalog_.search(searchField_->text());
    showState();
    fetchProducts(true);
}

void MallHomePage::onClearSearch()
{
    searchField_->clear();
    catalog_.clearSearch();
    clearButton_->setVisible(false);
    fetchProducts(true);
}

QCoro::Task<void> MallHomePage::openProductDetail(QString id)
{
    QPointer<MallHomePage> self(this);
    const shell::EngineRef engine = engine_;
    QWidget* page = productPage_ ? engine.run([&] { return productPage_(id); }) : nullptr;
    if (!page) {
        Log::info(QStringLiteral("【商城】商品详情页不可用: ") + id);
        co_return;
    }
    // The tab bar hides without waiting for the host; it comes back once the page closes.
    [](shell::EngineRef engine) -> QCoro::Task<void> {
        const veneer::MethodResponse response = co_await callMall(engine, QStringLiteral("enterFullscreen"));
        if (!response.isSuccess())
            Log::warn(QStringLiteral("进入全屏模式失败: ") + shellapi::describeFailure(response));
    }(engine);
    co_await finance::FinanceFullscreen::pushAndWait(kit::CustomPop::nearestNavigator(this), page);
    const veneer::MethodResponse response = co_await callMall(engine, QStringLiteral("exitFullscreen"));
    if (!response.isSuccess())
        Log::warn(QStringLiteral("退出全屏模式失败: ") + shellapi::describeFailure(response));
}

} // namespace shop
