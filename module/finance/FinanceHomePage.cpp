#include "finance/FinanceHomePage.h"

#include "api/HostCall.h"
#include "cards/CardCatalogue.h"
#include "cards/CardTransferPage.h"
#include "cards/ChainRechargePage.h"
#include "cards/ChainTransferPage.h"
#include "cards/ExchangePage.h"
#include "cards/IdTransferPage.h"
#include "cards/ReceiveQrPage.h"
#include "finance/AllAccountsPage.h"
#include "finance/AnnouncementCards.h"
#include "finance/BalanceDisplayCard.h"
#include "finance/BalanceVisibilityService.h"
#include "finance/BillsPage.h"
#include "finance/ExchangeRateService.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceFullscreen.h"
#include "finance/FinanceHeader.h"
#include "finance/FinanceHomeModel.h"
#include "finance/FinanceRoutes.h"
#include "finance/FinanceText.h"
#include "finance/FuncButtons.h"
#include "finance/FuncCard.h"
#include "finance/MarketTabs.h"
#include "finance/ReceiveBottomSheet.h"
#include "finance/TransferBottomSheet.h"
#include "finance/WalletEntryFlow.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kit/WrappingButton.h"
#include "kyc/GlobalRemitPage.h"
#include "os/Log.h"
#include "shell/EntryStart.h"
#include "shell/Navigator.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace finance {
namespace {
constexpr qint64 kSheetPauseMs = 150;
}

FinanceHomePage::FinanceHomePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("FinanceHomePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("financeHome.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    // The column scrolls over a blue-to-white gradient of its own.
    auto* content
        = new GradientBox({ look::kDarkBlue, look::kLightBlue, palette::blue93, palette::white, palette::white });
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    header_ = new FinanceHeader([this] { retranslate(); },
        [this](bool financeTab) {
            if (!financeTab)
                walletEntry_->openWeb3WalletPage();
        },
        content);
    column_->addWidget(header_);
    cardSlot_ = new QVBoxLayout;
    column_->addLayout(cardSlot_);
    // Its text runs over lines: in a longer language it would widen the home.
    offline_ = new kit::WrappingButton(10, content);
    offline_->setObjectName(QStringLiteral("financeHome.offline"));
    offline_->setCursor(Qt::PointingHandCursor);
    offline_->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: @white; color: @finance.red; border: none; border-radius: 10px; padding: 10px; "
        "font-size: 13px; text-align: left; }")));
    connect(offline_, &QPushButton::clicked, this, [this] { refreshBalance(); });
    offline_->hide();
    auto* offlineWrap = new QHBoxLayout;
    offlineWrap->setContentsMargins(16, 8, 16, 0);
    offlineWrap->addWidget(offline_);
    column_->addLayout(offlineWrap);
    column_->addSpacing(16);
    components_ << header_;
    column_->addWidget(components_.emplaceBack(
        new FuncCard([this] { handleReceive(); }, [this] { handleTransfer(); }, [this] { handleScan(); }, content)));
    column_->addWidget(components_.emplaceBack(new FuncButtons(
        [this] { openPage(engine_.run([] { return static_cast<QWidget*>(new BillsPage()); })); },
        [this] { openPage(engine_.run([] { return static_cast<QWidget*>(new cards::ApplyPage()); })); },
        [this] { openPage(engine_.run([] { return static_cast<QWidget*>(new cards::CardTransferPage()); })); },
        [this] { openPage(engine_.run([] { return static_cast<QWidget*>(new cards::ExchangePage()); })); }, content)));
    column_->addWidget(components_.emplaceBack(
        engine_.run([content] { return static_cast<QWidget*>(new AnnouncementCards(content)); })));

    auto* searchWrap = new QHBoxLayout;
    searchWrap->setContentsMargins(16, 12, 16, 12);
    auto* search = new GradientBox({ palette::white }, 24, content);
    search->setObjectName(QStringLiteral("financeHome.search"));
    search->setFixedHeight(48);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(textLabel(QStringLiteral("🔍"), look::kGrey, 16, 400, search));
    searchHint_ = textLabel({}, look::kGrey, 14, 400, search);
    searchRow->addWidget(searchHint_, 1);
    searchRow->addWidget(textLabel(QStringLiteral("⋯"), look::kGrey, 18, 700, search));
    searchWrap->addWidget(search);
    column_->addLayout(searchWrap);

    marketTabs_ = new MarketTabs(
        marketTab_,
        [this](int index) {
            marketTab_ = index;
            marketTabs_->setSelectedIndex(index);
        },
        content);
    column_->addWidget(components_.emplaceBack(marketTabs_));
    auto* placeholderBox = new GradientBox({ palette::white }, 0, content);
    placeholderBox->setFixedHeight(200);
    auto* placeholderLayout = new QVBoxLayout(placeholderBox);
    placeholder_ = textLabel({}, look::kGrey, 14, 400, placeholderBox);
    placeholder_->setObjectName(QStringLiteral("financeHome.placeholder"));
    placeholderLayout->addWidget(placeholder_, 0, Qt::AlignCenter);
    column_->addWidget(placeholderBox);
    column_->addSpacing(80);
    column_->addStretch();
    scroll_->setWidget(content);
    outer->addWidget(scroll_);

    // The wallet's loading overlay: dims the whole page and takes every tap.
    overlay_ = new QWidget(this);
    overlay_->setObjectName(QStringLiteral("financeHome.overlay"));
    overlay_->setAttribute(Qt::WA_StyledBackground);
    overlay_->setStyleSheet(palette::sheet(QStringLiteral("#financeHome\\.overlay { background: @blackAlpha35; }")));
    auto* overlayLayout = new QVBoxLayout(overlay_);
    auto* overlayCard = new GradientBox({ palette::white }, 18, overlay_);
    overlayCard->setFixedWidth(232);
    auto* overlayColumn = new QVBoxLayout(overlayCard);
    overlayColumn->setContentsMargins(20, 22, 20, 20);
    overlayColumn->setSpacing(10);
    overlayColumn->addWidget(
        tintedBox(new Spinner(24, look::kBlue), palette::blue97, 48, 12, overlayCard), 0, Qt::AlignHCenter);
    overlayText_ = textLabel({}, look::kNearBlack, 15, 700, overlayCard);
    overlayText_->setObjectName(QStringLiteral("financeHome.overlayText"));
    overlayText_->setAlignment(Qt::AlignCenter);
    overlayText_->setWordWrap(true);
    overlayHint_ = textLabel({}, look::kGrey, 12, 400, overlayCard);
    overlayHint_->setAlignment(Qt::AlignCenter);
    overlayHint_->setWordWrap(true);
    overlayColumn->addWidget(overlayText_);
    overlayColumn->addWidget(overlayHint_);
    overlayLayout->addWidget(overlayCard, 0, Qt::AlignCenter);
    overlay_->hide();

    walletEntry_ = new WalletEntryFlow(
        this,
        [this](bool shown, const QString& text) {
            if (!text.isEmpty())
                overlayText_->setText(text);
            overlay_->setVisible(shown);
            overlay_->raise();
        },
        [this](const QString& message, WalletEntryFlow::WayOn wayOn) { showWeb3OpenFailedDialog(message, wayOn); });

    overlayText_->setText(l("home.opening"));
    if (veneer::EngineContext* engine = engine_.get()) {
        veneer::MethodChannel(engine->messenger(), kFinanceChannel)
            .setMethodCallHandler([](const veneer::MethodCall& call, veneer::MethodReply reply) {
                if (call.method == QLatin1String("onBackPressed"))
                    reply.success(shell::popRootNavigator());
                else
                    reply.success();
            });
    }
    placeCard();
    retranslate();
    loadUserData();
}

FinanceHomePage::~FinanceHomePage()
{
    if (veneer::EngineContext* engine = engine_.get())
        veneer::MethodChannel(engine->messenger(), kFinanceChannel).setMethodCallHandler(nullptr);
}

QString FinanceHomePage::l(const char* key) const
{
    return financeText(this, QString::fromLatin1(key));
}

bool FinanceHomePage::overlayShown() const
{
    return !overlay_->isHidden();
}

QString FinanceHomePage::overlayText() const
{
    return overlayText_->text();
}

void FinanceHomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
}

void FinanceHomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FinanceHomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show is the load that construction started; a page pushed
    // from here reads the figures itself when it returns.
    if (shownBefore_ && pagesOpen_ == 0)
        refreshBalance();
    shownBefore_ = true;
}

void FinanceHomePage::retranslate()
{
    // The page is rebuilt with the new language: its components too.
    QList<QPointer<QWidget>> parts = components_;
    parts << card_.data();
    for (const QPointer<QWidget>& part : parts) {
        if (!part)
            continue;
        QEvent event(QEvent::LanguageChange);
        QApplication::sendEvent(part, &event);
    }
    searchHint_->setText(l("home.searchHint"));
    offline_->setText(l(noticeKey_));
    placeholder_->setText(l("home.marketPlaceholder"));
    overlayHint_->setText(l("home.overlayHint"));
}

void FinanceHomePage::placeCard()
{
    if (card_)
        card_->deleteLater();
    card_ = engine_.run([this] {
        return new BalanceDisplayCard(
            totalText_, loading_, [this] { openAllAccountsPage(); }, [this] { refreshBalance(); }, this);
    });
    cardSlot_->addWidget(card_);
}

void FinanceHomePage::refreshBalance()
{
    if (!loading_)
        loadUserData();
}

QCoro::Task<void> FinanceHomePage::loadUserData()
{
    QPointer<FinanceHomePage> self(this);
    const shell::EngineRef engine = engine_;
    if (!engine)
        co_return;
    loading_ = true;
    card_->update(totalText_, loading_);
    co_await initFinanceToken(engine);
    if (!self || !engine)
        co_return;
    const AccountVisibilitySettings flags
        = co_await engine.run([] { return BalanceVisibilityService::instance().getAllSettings(); });
    if (!self)
        co_return;
    const shellapi::ApiReply info
        = co_await financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    const auto stop = [this] {
        loading_ = false;
        if (card_)
            card_->update(totalText_, loading_);
    };
    if (!info.ok) {
        Log::warn(QStringLiteral("加载用户数据失败: ") + info.error);
        // The total shown is the last one read, maybe none: the person is told,
        // unless the service answered and refused the login, which the
        // expired-login alert tells instead.
        if (info.status != 401 && info.status != 403)
            showNotice("home.offline");
        stop();
        co_return;
    }
    const QJsonValue dataValue = info.body.value(QStringLiteral("data"));
    if (!isSuccess(info.body) || !dataValue.isObject()) {
        // Kept silent, the total would read as the money there is: on a first
        // load, 0.00.
        showNotice("home.loadFailed");
        stop();
        co_return;
    }
    const QJsonObject data = dataValue.toObject();
    const HomeUser user = HomeUser::of(data);
    email_ = user.email;
    nickname_ = user.nickname;
    inviteCode_ = user.inviteCode;
    Log::info(QStringLiteral("【FinanceHome】counted accounts: ") + flags.visibleAccounts().join(QStringLiteral(", ")));

    UsdTotal total;
    if (HomeTotal::anyVisible(flags)) {
        const auto rate = [engine](const QString& code) {
            return engine ? engine.run([&] { return ExchangeRateService::instance().getRateToUsd(code); }) : 1.0;
        };
        if (flags.cardVisible) {
            const std::optional<QString> cards = co_await cardAccountBalance();
            if (!self)
                co_return;
            // A total without the cards would be short by their money: the
            // last total stays and the person is told.
            if (!cards) {
                showNotice("home.loadFailed");
                stop();
                co_return;
            }
            total.add(*cards);
        }
        if (flags.fiatVisible)
            HomeTotal::addFiat(total, data, rate);
        if (flags.usdtVisible)
            HomeTotal::addUsdt(total, data);
        if (flags.kwoVisible)
            HomeTotal::addKwo(total, data, rate);
    }
    totalText_ = total.formatted();
    offline_->hide();
    stop();
}

void FinanceHomePage::showNotice(const char* key)
{
    noticeKey_ = key;
    offline_->setText(l(key));
    offline_->show();
}

QCoro::Task<std::optional<QString>> FinanceHomePage::cardAccountBalance()
{
    const shell::EngineRef engine = engine_;
    const shellapi::ApiReply reply
        = co_await financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserCardList(); });
    if (!reply.ok) {
        Log::warn(QStringLiteral("【FinanceHome】获取卡片余额失败: ") + reply.error);
        co_return std::nullopt;
    }
    if (!isSuccess(reply.body))
        co_return std::nullopt;
    UsdTotal cards;
    HomeTotal::addCards(cards, reply.body.value(QStringLiteral("data")).toArray(), [engine](const QString& code) {
        return engine ? engine.run([&] { return ExchangeRateService::instance().getRateToUsd(code); }) : 1.0;
    });
    // The card part joins the total exactly: its unrounded sum as text.
    co_return cards.exactText();
}

QCoro::Task<QVariant> FinanceHomePage::openPage(QWidget* page, bool reload)
{
    QPointer<FinanceHomePage> self(this);
    const shell::EngineRef engine = engine_;
    FinanceFullscreen::enter(engine);
    ++pagesOpen_;
    const QVariant result = co_await pushPage(this, page);
    if (self)
        --pagesOpen_;
    co_await FinanceFullscreen::exitAndWait(engine);
    if (!self)
        co_return result;
    update();
    // Money may have moved on the page (a recharge, a card, an exchange).
    if (reload)
        refreshBalance();
    co_return result;
}

QCoro::Task<void> FinanceHomePage::openAllAccountsPage()
{
    QPointer<FinanceHomePage> self(this);
    const shell::EngineRef engine = engine_;
    FinanceFullscreen::enter(engine);
    ++pagesOpen_;
    co_await pushPage(this, engine.run([] { return static_cast<QWidget*>(new AllAccountsPage()); }));
    if (self)
        --pagesOpen_;
    co_await FinanceFullscreen::exitAndWait(engine);
    if (!self || !engine)
        co_return;
    engine.run([] { BalanceVisibilityService::instance().clearCache(); });
    co_await loadUserData();
    if (!self)
        co_return;
    ++refreshKey_;
    placeCard();
}

QCoro::Task<void> FinanceHomePage::openIdTransferPage(std::optional<QString> prefillEmail)
{
    QPointer<FinanceHomePage> self(this);
    const QVariant result = co_await openPage(
        engine_.run([&] { return static_cast<QWidget*>(new cards::IdTransferPage(prefillEmail)); }), false);
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        loadUserData();
}

void FinanceHomePage::openReceiveQrPage()
{
    if (email_.isEmpty()) {
        showSnack(this, l("home.userLoading"));
        return;
    }
    const std::optional<QString> id = inviteCode_.isEmpty() ? std::nullopt : std::optional<QString>(inviteCode_);
    openPage(engine_.run([&] { return static_cast<QWidget*>(new cards::ReceiveQrPage(email_, nickname_, id)); }));
}

void FinanceHomePage::afterSheet(std::function<void()> open)
{
    QPointer<FinanceHomePage> self(this);
    [](QPointer<FinanceHomePage> home, std::function<void()> then, veneer::EngineContext* engine) -> QCoro::Task<void> {
        co_await shellapi::waitMs(kSheetPauseMs, engine);
        if (home)
            then();
    }(self, std::move(open), engine_.get());
}

void FinanceHomePage::handleTransfer()
{
    TransferBottomSheet::show(
        this,
        [this] {
            afterSheet([this] {
                if (engine_)
                    openPage(engine_.run([] { return static_cast<QWidget*>(new cards::ChainTransferPage()); }));
            });
        },
        [this] {
            afterSheet([this] {
                if (engine_)
                    openPage(engine_.run([] { return static_cast<QWidget*>(new kyc::GlobalRemitPage()); }));
            });
        },
        [this] { afterSheet([this] { openIdTransferPage(std::nullopt); }); });
}

void FinanceHomePage::handleReceive()
{
    ReceiveBottomSheet::show(
        this,
        [this] {
            afterSheet([this] {
                if (engine_)
                    openPage(engine_.run([] { return static_cast<QWidget*>(new cards::ChainRechargePage()); }));
            });
        },
        [this] { afterSheet([this] { openReceiveQrPage(); }); });
}

QCoro::Task<void> FinanceHomePage::handleScan()
{
    QPointer<FinanceHomePage> self(this);
    const veneer::MethodResponse response = co_await callFinanceHost(engine_, QStringLiteral("openScanner"));
    if (!self)
        co_return;
    if (!response.isSuccess()) {
        Log::warn(QStringLiteral("【FinanceHome】openScanner failed: ") + shellapi::describeFailure(response));
        showSnack(this, l("home.scannerUnavailable"));
        co_return;
    }
    if (response.value.typeId() != QMetaType::QString || response.value.toString().isEmpty())
        co_return;
    if (const std::optional<QString> email = scannedEmail(response.value.toString()))
        openIdTransferPage(email);
    else
        showSnack(this, l("home.unrecognizedCode"));
}

void FinanceHomePage::showWeb3OpenFailedDialog(const QString& message, WalletEntryFlow::WayOn wayOn)
{
    auto* dialog = new GradientBox({ palette::white }, 20);
    dialog->setObjectName(QStringLiteral("web3Failed"));
    dialog->setFixedWidth(300);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    column->addWidget(tintedBox(textLabel(QStringLiteral("⚠"), look::kRed, 26, 700), palette::red94, 56, 14, dialog), 0,
        Qt::AlignHCenter);
    QLabel* title = textLabel(l("home.openFailedTitle"), look::kNearBlack, 17, 700, dialog);
    title->setAlignment(Qt::AlignCenter);
    QLabel* body = textLabel(message, look::kGrey, 14, 400, dialog);
    body->setObjectName(QStringLiteral("web3Failed.message"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    auto* ok = new QPushButton(l("home.openFailedButton"), dialog);
    ok->setObjectName(QStringLiteral("web3Failed.ok"));
    ok->setFixedHeight(44);
    ok->setStyleSheet(palette::sheet(
        QStringLiteral(
            "QPushButton { background: %1; color: @white; border: none; border-radius: 12px; font-size: 15px; }"))
            .arg(look::kBlue.name()));
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog); });
    column->addWidget(title);
    column->addWidget(body);
    if (wayOn != WalletEntryFlow::WayOn::None) {
        if (wayOn == WalletEntryFlow::WayOn::ImportSecrets) {
            // What the tap does, said before it.
            QLabel* what = textLabel(l("home.importKeepsWallets"), look::kNearBlack, 13, 400, dialog);
            what->setObjectName(QStringLiteral("web3Failed.importWhat"));
            what->setWordWrap(true);
            column->addWidget(what);
        }
        auto* import = new QPushButton(l("home.importWallet"), dialog);
        import->setObjectName(QStringLiteral("web3Failed.import"));
        import->setFixedHeight(44);
        import->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { background: %1; color: @white; border: none; "
                                          "border-radius: 12px; font-size: 15px; }"))
                .arg(look::kBlue.name()));
        QPointer<FinanceHomePage> self(this);
        QObject::connect(import, &QPushButton::clicked, dialog, [dialog, self] {
            kit::CustomPop::pop(dialog);
            if (self)
                self->walletEntry_->importWalletAfresh();
        });
        column->addWidget(import);
        // Closing is the lesser choice here.
        ok->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: "
                                                        "none; font-size: 15px; }"))
                .arg(look::kGrey.name()));
    }
    column->addWidget(ok);
    // Sized for its wrapped lines in the fonts its style sheets give: a long
    // message would otherwise be cut at its top and bottom.
    dialog->ensurePolished();
    dialog->setFixedHeight(dialog->heightForWidth(dialog->width()));
    [](shell::Navigator* navigator, QWidget* content) -> QCoro::Task<void> {
        co_await kit::presentOverlay(navigator, content, false, 0);
    }(kit::CustomPop::rootNavigator(this), dialog);
}

} // namespace finance
