#include "finance/StatementPage.h"

#include "finance/FinanceCalls.h"
#include "finance/FinanceRoutes.h"
#include "finance/KwoBillsPage.h"
#include "finance/StatementList.h"
#include "finance/WrapLayout.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace finance {
namespace {

enum BodyIndex { kSpinner = 0, kError = 1, kEmpty = 2, kRows = 3 };

// An always-scrollable page of the body, so that a pull refreshes it too.
QScrollArea* pullablePage(QWidget* content, const std::function<void()>& onPull, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    new PullToRefresh(area, onPull);
    return area;
}

} // namespace

StatementPage::StatementPage(StatementVariant variant, QWidget* parent)
    : QWidget(parent)
    , variant_(std::move(variant))
    , engine_(shell::EngineRef::of(parent))
{
    setObjectName(variant_.pageName);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, variant_.pageBackground);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new GradientBox(variant_.headerGradient, 0, this);
    header_->setFixedHeight(120);
    auto* headerColumn = new QVBoxLayout(header_);
    headerColumn->setContentsMargins(8, 4, 16, 12);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("‹"), header_);
    back->setObjectName(QStringLiteral("statement.back"));
    back->setFlat(true);
    back->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 28px; border: none;")));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    bar->addWidget(back);
    bar->addStretch();
    if (variant_.kwoChip) {
        kwoChip_ = new QPushButton(shell::S().text(QStringLiteral("finance.statement.kwoChip")), header_);
        kwoChip_->setObjectName(QStringLiteral("statement.kwoChip"));
        kwoChip_->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { color: @white; background: @whiteAlpha20; border-radius: 14px;"
                                          " padding: 5px 12px; font-size: 13px; border: none; }")));
        connect(kwoChip_, &QPushButton::clicked, this, [this] {
            shell::EngineRef engine = engine_;
            QWidget* page = engine.run([] { return static_cast<QWidget*>(new KwoBillsPage()); });
            pushPage(this, page);
        });
        bar->addWidget(kwoChip_);
    }
    headerColumn->addLayout(bar);
    title_ = textLabel({}, palette::white, 22, 700, header_);
    title_->setObjectName(QStringLiteral("statement.title"));
    subtitle_ = textLabel({}, palette::whiteAlpha78, 13, 400, header_);
    headerColumn->addWidget(title_);
    headerColumn->addWidget(subtitle_);
    column->addWidget(header_);

    auto* filters = new GradientBox({ palette::white }, 16, this);
    auto* filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(16, 12, 16, 12);
    filterColumn->setSpacing(8);
    timeHeading_ = textLabel({}, look::kNearBlack, 14, 600, filters);
    auto* timeRow = new QWidget(filters);
    timeChips_ = new WrapLayout(timeRow);
    auto* divider = new GradientBox({ look::kBorder }, 0, filters);
    divider->setFixedHeight(1);
    typeHeading_ = textLabel({}, look::kNearBlack, 14, 600, filters);
    channelSpinner_ = new Spinner(16, variant_.accent, filters);
    channelSpinner_->setObjectName(QStringLiteral("statement.channelSpinner"));
    auto* typeRow = new QWidget(filters);
    typeChips_ = new WrapLayout(typeRow);
    filterColumn->addWidget(timeHeading_);
    filterColumn->addWidget(timeRow);
    filterColumn->addWidget(divider);
    filterColumn->addWidget(typeHeading_);
    filterColumn->addWidget(channelSpinner_);
    filterColumn->addWidget(typeRow);
    auto* filterWrap = new QVBoxLayout;
    filterWrap->setContentsMargins(16, 12, 16, 4);
    filterWrap->addWidget(filters);
    column->addLayout(filterWrap);

    auto* listHeader = new QHBoxLayout;
    listHeader->setContentsMargins(20, 8, 20, 4);
    listTitle_ = textLabel({}, look::kNearBlack, 15, 600, this);
    count_ = textLabel({}, look::kGrey, 13, 400, this);
    count_->setObjectName(QStringLiteral("statement.count"));
    listHeader->addWidget(listTitle_);
    listHeader->addStretch();
    listHeader->addWidget(count_);
    column->addLayout(listHeader);

    body_ = new QStackedWidget(this);
    body_->setObjectName(QStringLiteral("statement.body"));
    const auto pull = [this] { refreshBills(); };

    const LoadFaces faces
        = loadFaces(QStringLiteral("statement"), QStringLiteral("reload"), variant_.accent, [this] { loadData(); });
    errorTitle_ = faces.title;
    errorTitle_->show();
    errorMessage_ = faces.message;
    reload_ = faces.button;
    body_->addWidget(pullablePage(faces.spinner, pull, body_));
    body_->addWidget(pullablePage(faces.error, pull, body_));

    auto* emptyPage = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch();
    emptyLayout->addWidget(textLabel(QStringLiteral("🧾"), look::kGrey, 40), 0, Qt::AlignCenter);
    emptyTitle_ = textLabel({}, look::kNearBlack, 15, 600, emptyPage);
    emptyTitle_->setObjectName(QStringLiteral("statement.emptyTitle"));
    emptyHint_ = textLabel({}, look::kGrey, 13, 400, emptyPage);
    emptyLayout->addWidget(emptyTitle_, 0, Qt::AlignCenter);
    emptyLayout->addWidget(emptyHint_, 0, Qt::AlignCenter);
    emptyLayout->addStretch();
    body_->addWidget(pullablePage(emptyPage, pull, body_));

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("statement.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    model_ = new StatementListModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new StatementRowDelegate(variant_.tagBackground, list_));
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        header_->setFixedHeight(std::clamp(120 - value, 56, 120));
        subtitle_->setVisible(value < 32);
        onScroll();
    });
    new PullToRefresh(list_, pull);
    body_->addWidget(list_);
    column->addWidget(body_, 1);

    render();
    loadData();
}

void StatementPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

QPushButton* StatementPage::chip(const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void StatementPage::styleChip(QPushButton* chip, bool active, const QColor& fill)
{
    chip->setStyleSheet(active
            ? palette::sheet(
                  QStringLiteral(
                      "QPushButton { background: %1; color: @white; border: 1px solid %1; border-radius: 14px;"
                      " padding: 5px 12px; font-size: 13px; }"))
                  .arg(fill.name())
            : palette::sheet(
                  QStringLiteral(
                      "QPushButton { background: @white; color: %1; border: 1px solid %2; border-radius: 14px;"
                      " padding: 5px 12px; font-size: 13px; }"))
                  .arg(look::kText.name(), look::kBorder.name()));
}

void StatementPage::rebuildChips()
{
    const shell::AppStrings s = shell::S(this);
    if (timeChipButtons_.isEmpty()) {
        for (int i = 0; i <= StatementState::custom; ++i) {
            QPushButton* button = chip(QStringLiteral("statement.time%1").arg(i));
            if (i == StatementState::custom)
                connect(button, &QPushButton::clicked, this, [this] { showCustomDatePicker(); });
            else
                connect(button, &QPushButton::clicked, this, [this, i] { setDateRange(i); });
            timeChips_->addWidget(button);
            timeChipButtons_.append(button);
        }
    }
    const QString customText = state_.customChipText();
    const QStringList texts { s.all(), s.today(), s.last7Days(), s.last30Days(),
        customText.isEmpty() ? QStringLiteral("📅 ") + s.custom() : customText };
    for (int i = 0; i < timeChipButtons_.size(); ++i) {
        timeChipButtons_[i]->setText(texts[i]);
        styleChip(timeChipButtons_[i], state_.timeIndex() == i, variant_.accent);
    }

    const QList<ChannelOption>& options = state_.channelOptions();
    bool same = options.size() == shownOptions_.size();
    for (int i = 0; same && i < options.size(); ++i)
        same = options[i].value == shownOptions_[i].value && options[i].label == shownOptions_[i].label;
    if (!same) {
        typeChips_->clear();
        typeChipButtons_.clear();
        shownOptions_ = options;
        for (int i = 0; i < options.size(); ++i) {
            const ChannelOption option = options[i];
            QPushButton* button = chip(QStringLiteral("statement.type%1").arg(i));
            button->setText(option.label);
            connect(button, &QPushButton::clicked, this, [this, option] {
                state_.setChannel(option.value);
                refreshBills();
            });
            typeChips_->addWidget(button);
            typeChipButtons_.append(button);
        }
    }
    for (int i = 0; i < typeChipButtons_.size(); ++i)
        styleChip(typeChipButtons_[i], shownOptions_[i].value == state_.channel(), look::kGreen);
    timeChips_->parentWidget()->setMinimumHeight(
        timeChips_->heightForWidth(std::max(326, timeChips_->parentWidget()->width())));
    typeChips_->parentWidget()->setMinimumHeight(
        options.isEmpty() ? 0 : typeChips_->heightForWidth(std::max(326, typeChips_->parentWidget()->width())));
}

void StatementPage::render()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(variant_.fixedTitle.isEmpty() ? s.billRecords() : variant_.fixedTitle);
    subtitle_->setText(s.viewAllTransactions());
    timeHeading_->setText(s.timeFilter());
    typeHeading_->setText(s.typeFilter());
    listTitle_->setText(s.transactionDetails());
    count_->setText(s.totalRecords(int(state_.rows().size())));
    errorTitle_->setText(s.loadFailed());
    reload_->setText(s.reload());
    emptyTitle_->setText(s.noBillRecords());
    emptyHint_->setText(s.noRecordsInFilter());
    channelSpinner_->setVisible(state_.channelLoading());
    rebuildChips();
    model_->sync(state_, s.income(), s.expense(), s.allLoaded(), variant_.fixedTag);

    int page = kRows;
    if (state_.loading() && state_.rows().isEmpty())
        page = kSpinner;
    else if (state_.error() && state_.rows().isEmpty())
        page = kError;
    else if (state_.rows().isEmpty())
        page = kEmpty;
    errorMessage_->setText(state_.error().value_or(QString()));
    body_->setCurrentIndex(page);
}

QCoro::Task<void> StatementPage::loadData()
{
    QPointer<StatementPage> self(this);
    state_.startFullLoad();
    render();
    try {
        co_await initFinanceToken(engine_);
        if (!self)
            co_return;
        QCoro::Task<void> channels = loadChannels();
        QCoro::Task<void> bills = loadBills();
        co_await std::move(channels);
        co_await std::move(bills);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        state_.failFullLoad(QString::fromUtf8(error.what()));
        render();
    }
}

QCoro::Task<void> StatementPage::loadBills()
{
    QPointer<StatementPage> self(this);
    const StatementRequest request = state_.startFirstPage();
    render();
    const auto rows = variant_.rows;
    const shellapi::ApiReply reply = co_await financeCall(
        engine_, [rows, request](shellapi::TolvanaApiService& api) { return rows(api, request); });
    if (!self)
        co_return;
    if (state_.finishFirstPage(request, StatementOutcome::of(reply)))
        render();
}

QCoro::Task<void> StatementPage::loadChannels()
{
    QPointer<StatementPage> self(this);
    state_.startChannels();
    const auto channels = variant_.channels;
    const shellapi::ApiReply reply
        = co_await financeCall(engine_, [channels](shellapi::TolvanaApiService& api) { return channels(api); });
    if (!self)
        co_return;
    if (!reply.ok)
        Log::warn(variant_.channelsFailedLog + reply.error);
    state_.finishChannels(StatementOutcome::of(reply), shell::S(this).all());
    render();
}

void StatementPage::onScroll()
{
    const QScrollBar* bar = list_->verticalScrollBar();
    if (state_.wantsMore(bar->value(), bar->maximum()))
        loadMoreBills();
}

QCoro::Task<void> StatementPage::loadMoreBills()
{
    QPointer<StatementPage> self(this);
    const std::optional<StatementRequest> request = state_.startNextPage();
    if (!request)
        co_return;
    const auto rows = variant_.rows;
    const StatementRequest asked = *request;
    const shellapi::ApiReply reply
        = co_await financeCall(engine_, [rows, asked](shellapi::TolvanaApiService& api) { return rows(api, asked); });
    if (!self)
        co_return;
    if (state_.finishNextPage(asked, StatementOutcome::of(reply)))
        render();
}

QCoro::Task<void> StatementPage::refreshBills()
{
    state_.refresh();
    co_await loadBills();
}

void StatementPage::setDateRange(int index)
{
    state_.setPreset(index, Clock::current().now());
    refreshBills();
}

QCoro::Task<void> StatementPage::showCustomDatePicker()
{
    QPointer<StatementPage> self(this);
    const QDate today = Clock::current().now().date();
    const std::optional<DateRange> range
        = co_await DateRangeSheet::show(this, state_.beginAsDate(), state_.endAsDate(), today, variant_.sheetAccent);
    if (!self || !range)
        co_return;
    if (!state_.setCustomRange(range->start, range->end, today)) {
        Log::warn(QStringLiteral("【Statement】ignored a date range that is not one: ")
            + range->start.toString(Qt::ISODate) + QStringLiteral(" ~ ") + range->end.toString(Qt::ISODate));
        co_return;
    }
    refreshBills();
}

} // namespace finance
