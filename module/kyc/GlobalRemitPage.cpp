#include "kyc/GlobalRemitPage.h"

#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "kyc/GlobalRemitCurrencyPage.h"
#include "kyc/GlobalRemitHistoryPage.h"
#include "kyc/GlobalRemitPartyPage.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kyc {
namespace {

QString blue()
{
    return palette::css(palette::finance::blue);
}

QWidget* scrolled(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

QWidget* infoRow(QLabel** label, QLabel** value, const QString& name, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    *label = finance::textLabel({}, finance::look::kGrey, 14, 400, row);
    *value = finance::textLabel({}, finance::look::kNearBlack, 14, 500, row);
    (*value)->setObjectName(name);
    line->addWidget(*label);
    line->addStretch(1);
    line->addWidget(*value);
    return row;
}

} // namespace

GlobalRemitPage::GlobalRemitPage(QWidget* parent)
    : TranslatedPage(parent)
{
    setObjectName(QStringLiteral("GlobalRemitPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#GlobalRemitPage { background: @finance.panel; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout* barRow = nullptr;
    QWidget* bar = remitAppBar(this, QStringLiteral("remit.close"), QStringLiteral("remit.title"), &title_, &barRow);
    guide_ = new QPushButton(bar);
    guide_->setObjectName(QStringLiteral("remit.guide"));
    guide_->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { border: 1px solid @finance.blue; color: "
                                                        "@finance.blue; border-radius: 12px; padding: 3px 10px; }")));
    barRow->addWidget(guide_);
    history_ = new QPushButton(bar);
    history_->setObjectName(QStringLiteral("remit.history"));
    history_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { background: @finance.blue; border: 1px solid @finance.blue; color: "
                       "white; border-radius: 12px; padding: 3px 10px; }")));
    barRow->addWidget(history_);
    column->addWidget(bar);
    connect(guide_, &QPushButton::clicked, this, [this] { showInstructions(); });
    connect(history_, &QPushButton::clicked, this, [this] { openHistory(); });

    auto* steps = new QWidget(this);
    auto* stepsRow = new QHBoxLayout(steps);
    stepsRow->setContentsMargins(32, 8, 32, 8);
    for (int i = 0; i < 4; ++i) {
        auto* circle = new QLabel(steps);
        circle->setObjectName(QStringLiteral("remit.step%1").arg(i));
        circle->setFixedSize(28, 28);
        circle->setAlignment(Qt::AlignCenter);
        circles_.append(circle);
        stepsRow->addWidget(circle);
        if (i < 3) {
            auto* join = new QWidget(steps);
            join->setFixedHeight(2);
            join->setAttribute(Qt::WA_StyledBackground);
            joins_.append(join);
            stepsRow->addWidget(join, 1);
        }
    }
    column->addWidget(steps);

    stack_ = new QStackedWidget(this);
    // Step 0.
    auto* amountPage = new QWidget;
    auto* a = new QVBoxLayout(amountPage);
    a->setContentsMargins(16, 8, 16, 16);
    a->setSpacing(10);
    auto* top = new QHBoxLayout;
    selectLabel_ = finance::textLabel({}, finance::look::kText, 14, 600, amountPage);
    balanceLabel_ = finance::textLabel({}, finance::look::kGrey, 12, 400, amountPage);
    balanceLabel_->setObjectName(QStringLiteral("remit.balance"));
    top->addWidget(selectLabel_);
    top->addStretch(1);
    top->addWidget(balanceLabel_);
    // Styled as a link; it has no action on this page.
    exchangeLabel_ = finance::textLabel({}, finance::look::kBlue, 12, 600, amountPage);
    exchangeLabel_->setObjectName(QStringLiteral("remit.exchange"));
    QFont underlined = exchangeLabel_->font();
    underlined.setUnderline(true);
    exchangeLabel_->setFont(underlined);
    top->addWidget(exchangeLabel_);
    a->addLayout(top);
    currency_ = new QPushButton(amountPage);
    currency_->setObjectName(QStringLiteral("remit.currency"));
    currency_->setFixedHeight(48);
    currency_->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: @white; border: 1px solid @finance.border; border-radius: 12px; text-align: "
        "left; padding: 0 14px; font-size: 16px; }")));
    a->addWidget(currency_);
    amountLabel_ = finance::textLabel({}, finance::look::kText, 14, 600, amountPage);
    a->addWidget(amountLabel_);
    auto* amountRow = new QHBoxLayout;
    amount_ = new QLineEdit(amountPage);
    amount_->setObjectName(QStringLiteral("remit.amount"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount_->setStyleSheet(palette::sheet(
        QStringLiteral("QLineEdit { background: @white; border: 1px solid @finance.border; border-radius: "
                       "12px; padding: 12px; font-size: 18px; }")));
    calcSpinner_ = new finance::Spinner(18, finance::look::kLightBlue, amountPage);
    calcSpinner_->setObjectName(QStringLiteral("remit.calculating"));
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(calcSpinner_);
    a->addLayout(amountRow);
    auto* options = new QHBoxLayout;
    optionBank_ = new QPushButton(amountPage);
    optionBank_->setObjectName(QStringLiteral("remit.option.bank_transfer"));
    optionGlobal_ = new QPushButton(amountPage);
    optionGlobal_->setObjectName(QStringLiteral("remit.option.bank_transfer_global"));
    options->addWidget(optionBank_);
    options->addWidget(optionGlobal_);
    a->addLayout(options);
    QLabel* label = nullptr;
    a->addWidget(infoRow(&label, &rate_, QStringLiteral("remit.rate"), amountPage));
    rowLabels_.append(label);
    a->addWidget(infoRow(&label, &fee_, QStringLiteral("remit.fee"), amountPage));
    rowLabels_.append(label);
    limitRow_ = infoRow(&label, &limit_, QStringLiteral("remit.limit"), amountPage);
    rowLabels_.append(label);
    a->addWidget(limitRow_);
    a->addWidget(infoRow(&label, &payment_, QStringLiteral("remit.payment"), amountPage));
    rowLabels_.append(label);
    payment_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    a->addStretch(1);
    stack_->addWidget(scrolled(amountPage, stack_));
    connect(currency_, &QPushButton::clicked, this, [this] { openCurrencySelector(); });
    connect(amount_, &QLineEdit::textChanged, this, [this](const QString& t) { onAmountChanged(t); });
    for (auto [button, key] : { std::pair { optionBank_, QStringLiteral("bank_transfer") },
             std::pair { optionGlobal_, QStringLiteral("bank_transfer_global") } }) {
        // Named again: clang before 16 (the fuzz build) cannot capture a structured binding.
        connect(button, &QPushButton::clicked, this, [this, key = key] {
            transferOption_ = key;
            refresh();
            loadExchangeRate();
        });
    }

    // Steps 1 and 2.
    for (int side = 0; side < 2; ++side) {
        auto* partyPage = new QWidget;
        auto* p = new QVBoxLayout(partyPage);
        p->setContentsMargins(16, 8, 16, 16);
        p->setSpacing(10);
        auto* card = new QFrame(partyPage);
        card->setStyleSheet(palette::sheet(QStringLiteral("QFrame { background: @white; border-radius: 12px; }")));
        auto* c = new QVBoxLayout(card);
        summaryTitle_.append(finance::textLabel({}, finance::look::kNearBlack, 15, 600, card));
        c->addWidget(summaryTitle_.last());
        QLabel* getsValue = nullptr;
        QLabel* payValue = nullptr;
        QLabel* getsLabel = nullptr;
        QLabel* payLabel = nullptr;
        c->addWidget(infoRow(&getsLabel, &getsValue, QStringLiteral("remit.gets%1").arg(side + 1), card));
        c->addWidget(infoRow(&payLabel, &payValue, QStringLiteral("remit.estimate%1").arg(side + 1), card));
        summaryGets_ << getsLabel << getsValue;
        summaryPayment_ << payLabel << payValue;
        p->addWidget(card);
        auto* head = new QHBoxLayout;
        partyLabel_.append(finance::textLabel({}, finance::look::kText, 14, 600, partyPage));
        partyHint_.append(finance::textLabel({}, finance::look::kGrey, 12, 400, partyPage));
        head->addWidget(partyLabel_.last());
        head->addStretch(1);
        head->addWidget(partyHint_.last());
        p->addLayout(head);
        auto* pick = new QPushButton(partyPage);
        pick->setObjectName(QStringLiteral("remit.party%1").arg(side + 1));
        pick->setFixedHeight(48);
        party_.append(pick);
        p->addWidget(pick);
        auto* add = new QPushButton(partyPage);
        add->setObjectName(QStringLiteral("remit.add%1").arg(side + 1));
        add->setFixedHeight(44);
        add->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { border: 1px solid @finance.blue; color: "
                                                         "@finance.blue; border-radius: 12px; background: @white; }")));
        addParty_.append(add);
        p->addWidget(add);
        p->addStretch(1);
        stack_->addWidget(scrolled(partyPage, stack_));
        const bool isSender = side == 0;
        connect(pick, &QPushButton::clicked, this, [this, isSender] { openPartySelector(isSender); });
        connect(add, &QPushButton::clicked, this, [this, isSender] { openAddParty(isSender); });
    }

    // Step 3.
    auto* donePage = new QWidget;
    auto* d = new QVBoxLayout(donePage);
    d->addStretch(1);
    auto* disc = finance::tintedBox(
        finance::textLabel(QStringLiteral("✓"), palette::white, 40, 700), finance::look::kBlue, 88, 44, nullptr);
    d->addWidget(finance::tintedBox(disc, palette::blue93, 120, 60, donePage), 0, Qt::AlignHCenter);
    successTitle_ = finance::textLabel({}, finance::look::kNearBlack, 20, 700, donePage);
    successTitle_->setObjectName(QStringLiteral("remit.successTitle"));
    successTitle_->setAlignment(Qt::AlignCenter);
    successText_ = finance::textLabel({}, finance::look::kGrey, 14, 400, donePage);
    successText_->setAlignment(Qt::AlignCenter);
    successText_->setWordWrap(true);
    d->addWidget(successTitle_);
    d->addWidget(successText_);
    d->addStretch(2);
    stack_->addWidget(donePage);
    auto* spinnerHolder = new QWidget;
    auto* sh = new QVBoxLayout(spinnerHolder);
    sh->addWidget(new finance::Spinner(32, finance::look::kLightBlue, spinnerHolder), 0, Qt::AlignCenter);
    stack_->addWidget(spinnerHolder);
    // Without the balance and the currencies there is no rate, fee or
    // currency to show (not a rate of 1 and fees of 0): the load failed.
    QWidget* failed = kit::failedLoadView(stack_, [this] {
        if (!loading_)
            loadData();
    });
    failed->setObjectName(QStringLiteral("remit.failed"));
    failedFace_ = stack_->addWidget(failed);
    column->addWidget(stack_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 24);
    previous_ = new QPushButton(this);
    previous_->setObjectName(QStringLiteral("remit.previous"));
    previous_->setFixedHeight(50);
    previous_->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { border: 1px solid @finance.disabled; border-radius: 12px; background: @white; }")));
    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("remit.next"));
    next_->setFixedHeight(50);
    auto* nextLayout = new QHBoxLayout(next_);
    nextSpinner_ = new finance::Spinner(20, palette::white, next_);
    nextLayout->addWidget(nextSpinner_, 0, Qt::AlignCenter);
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("remit.done"));
    done_->setFixedHeight(50);
    for (QPushButton* b : { next_, done_ })
        b->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { background: @finance.blue; color: @white; border: none; border-radius: "
                           "12px; font-size: 16px; font-weight: 600; }")));
    bottom->addWidget(previous_, 1);
    bottom->addWidget(next_, 2);
    bottom->addWidget(done_, 1);
    column->addLayout(bottom);
    connect(previous_, &QPushButton::clicked, this, &GlobalRemitPage::previousStep);
    connect(next_, &QPushButton::clicked, this, [this] {
        if (!submitting_)
            nextStep();
    });
    connect(done_, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });

    debounce_ = std::make_unique<Timer>();
    retranslate();
    loadData();
}

GlobalRemitPage::~GlobalRemitPage() = default;

QString GlobalRemitPage::getCurrencyFlag(const QString& code)
{
    return RemitText::flagIn(QStringLiteral("flags"), code);
}

QString GlobalRemitPage::lang() const
{
    return finance::languageOf(this);
}

QString GlobalRemitPage::text(const QString& key, const QString& code, const QString& value) const
{
    return RemitText::get(lang(), key, code, value);
}

void GlobalRemitPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.globalRemitTitle());
    guide_->setText(text(QStringLiteral("guideChip")));
    history_->setText(text(QStringLiteral("historyChip")));
    selectLabel_->setText(s.selectCurrency());
    amountLabel_->setText(text(QStringLiteral("amountLabel")));
    amount_->setPlaceholderText(s.enterAmount());
    const QStringList rows { QStringLiteral("rate"), QStringLiteral("fee"), QStringLiteral("limit"),
        QStringLiteral("payment") };
    for (int i = 0; i < rows.size(); ++i)
        rowLabels_.at(i)->setText(text(rows.at(i)) + shell::S(this).text(QStringLiteral("labelColon")));
    for (int side = 0; side < 2; ++side) {
        summaryTitle_.at(side)->setText(text(QStringLiteral("summaryTitle")));
        summaryGets_.at(side * 2)->setText(text(QStringLiteral("receiverGets")));
        summaryPayment_.at(side * 2)->setText(text(QStringLiteral("estPaymentCard")));
        partyLabel_.at(side)->setText(text(side == 0 ? QStringLiteral("sender") : QStringLiteral("receiver")));
        addParty_.at(side)->setText(text(side == 0 ? QStringLiteral("addSender") : QStringLiteral("addReceiver")));
    }
    successTitle_->setText(text(QStringLiteral("successTitle")));
    successText_->setText(
        text(QStringLiteral("successLine1")) + QLatin1Char('\n') + text(QStringLiteral("successLine2")));
    previous_->setText(text(QStringLiteral("back")));
    done_->setText(s.done());
    refresh();
}

void GlobalRemitPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    for (int i = 0; i < 4; ++i) {
        const bool reached = i <= step_;
        circles_.at(i)->setText(i < step_ ? QStringLiteral("✓") : QString::number(i + 1));
        circles_.at(i)->setStyleSheet(reached
                ? palette::sheet(
                      QStringLiteral("background: %1; color: @white; border-radius: 14px; font-weight: 700;"))
                      .arg(blue())
                : palette::sheet(QStringLiteral("background: @white; color: @finance.muted; border: 2px solid "
                                                "@finance.disabled; border-radius: 14px;")));
        if (i < 3)
            joins_.at(i)->setStyleSheet(
                QStringLiteral("background: %1;").arg(i < step_ ? blue() : palette::css(palette::finance::disabled)));
    }
    stack_->setCurrentIndex(loading_ ? 4 : loadFailed_ ? failedFace_ : step_);
    balanceLabel_->setText(s.available() + s.labelColon() + balance_ + QStringLiteral(" USD"));
    exchangeLabel_->setText(s.text(QStringLiteral("exchange")));
    currency_->setText(
        getCurrencyFlag(model_.payoutCurrency) + QStringLiteral("  ") + model_.payoutCurrency + QStringLiteral("   ›"));
    calcSpinner_->setVisible(calculating_);
    const QString chosen = palette::sheet(
        QStringLiteral("QPushButton { border: none; color: @finance.blue; text-align: left; font-weight: 600; }"));
    const QString plain
        = palette::sheet(QStringLiteral("QPushButton { border: none; color: @finance.text; text-align: left; }"));
    optionBank_->setText(
        (transferOption_ == QLatin1String("bank_transfer") ? QStringLiteral("◉ ") : QStringLiteral("○ "))
        + text(QStringLiteral("optionBankTransfer")));
    optionGlobal_->setText(
        (transferOption_ == QLatin1String("bank_transfer_global") ? QStringLiteral("◉ ") : QStringLiteral("○ "))
        + text(QStringLiteral("optionBankTransferGlobal")));
    optionBank_->setStyleSheet(transferOption_ == QLatin1String("bank_transfer") ? chosen : plain);
    optionGlobal_->setStyleSheet(transferOption_ == QLatin1String("bank_transfer_global") ? chosen : plain);
    rate_->setText(model_.rateText());
    fee_->setText(model_.feeText());
    limit_->setText(model_.limitText());
    limitRow_->setVisible(!model_.limitText().isEmpty());
    const QString payment = GlobalRemitModel::fixed(model_.calculateLocalPayment(), 2) + QStringLiteral(" USD");
    payment_->setText(payment);
    for (int side = 0; side < 2; ++side) {
        summaryGets_.at(side * 2 + 1)->setText(model_.receiveAmountText());
        summaryPayment_.at(side * 2 + 1)->setText(payment);
        partyHint_.at(side)->setText(
            text(side == 0 ? QStringLiteral("senderHint") : QStringLiteral("receiverHint"), model_.payoutCurrency));
        const std::optional<QJsonObject>& who = side == 0 ? model_.sender : model_.receiver;
        party_.at(side)->setText(
            (who ? GlobalRemitModel::displayName(who)
                 : text(side == 0 ? QStringLiteral("senderPlaceholder") : QStringLiteral("receiverPlaceholder")))
            + QStringLiteral("   ›"));
        party_.at(side)->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { background: @white; border: 1px solid @finance.border; border-radius: 12px; "
                           "text-align: left; padding: 0 14px; color: %1; }"))
                .arg(who ? palette::css(palette::finance::nearBlack) : palette::css(palette::finance::muted)));
    }
    previous_->setVisible(!loadFailed_ && (step_ == 1 || step_ == 2));
    next_->setVisible(!loadFailed_ && step_ < 3);
    done_->setVisible(!loadFailed_ && step_ == 3);
    next_->setText(submitting_ ? QString() : text(step_ == 2 ? QStringLiteral("submit") : QStringLiteral("next")));
    nextSpinner_->setVisible(submitting_);
}

QCoro::Task<void> GlobalRemitPage::loadData()
{
    QPointer<GlobalRemitPage> self(this);
    loading_ = true;
    refresh();
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return;
    const shellapi::ApiReply user
        = co_await finance::financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    bool loaded = false;
    if (user.ok) {
        balance_ = GlobalRemitModel::balanceOf(user.body);
        const shellapi::ApiReply list = co_await finance::financeCall(
            engine_, [](shellapi::TolvanaApiService& api) { return api.getAvailableCurrencies(); });
        if (!self)
            co_return;
        if (list.ok) {
            currencies_ = GlobalRemitModel::currenciesOf(list.body);
            model_.updateCurrencyInfo(GlobalRemitModel::preselect(currencies_));
            loaded = finance::isSuccess(list.body) && !currencies_.isEmpty();
        } else {
            Log::warn(QStringLiteral("加载数据失败: ") + list.error);
        }
    } else {
        Log::warn(QStringLiteral("加载数据失败: ") + user.error);
    }
    loadFailed_ = !loaded || !(user.ok && finance::isSuccess(user.body));
    loading_ = false;
    refresh();
}

void GlobalRemitPage::onAmountChanged(const QString& typed)
{
    debounce_->stop();
    const std::optional<int> sequence = model_.amountChanged(typed);
    calculating_ = sequence.has_value();
    refresh();
    if (!sequence)
        return;
    QPointer<GlobalRemitPage> self(this);
    const int number = *sequence;
    debounce_->setCallback([self, typed, number] {
        if (self)
            self->fetchExchangeRateAndCalculate(typed, number);
    });
    debounce_->start(300, false);
}

QCoro::Task<shellapi::ApiReply> GlobalRemitPage::rateQuery()
{
    const QString code = model_.payoutCurrency;
    const QString type = model_.transferTypeId;
    const QString method = model_.payoutMethodId;
    return finance::financeCall(engine_,
        [code, type, method](shellapi::TolvanaApiService& api) { return api.getExchangeRate(code, type, method); });
}

QCoro::Task<void> GlobalRemitPage::fetchExchangeRateAndCalculate(QString asked, int sequence)
{
    QPointer<GlobalRemitPage> self(this);
    const int round = ++rateRound_;
    const shellapi::ApiReply reply = co_await rateQuery();
    if (!self)
        co_return;
    if (round != rateRound_) {
        // A newer query, maybe of another currency, answers for the rate.
        if (model_.isCurrent(sequence, model_.amountText)) {
            calculating_ = false;
            refresh();
        }
        co_return;
    }
    if (!reply.ok) {
        Log::warn(QStringLiteral("获取汇率失败: ") + reply.error);
        // The latest query still ends the field's spinner.
        if (model_.isCurrent(sequence, model_.amountText)) {
            calculating_ = false;
            refresh();
        }
        co_return;
    }
    if (!model_.isCurrent(sequence, asked))
        co_return;
    if (finance::isSuccess(reply.body) && reply.body.contains(QStringLiteral("data")))
        model_.applyRateReply(reply.body.value(QStringLiteral("data")).toObject());
    calculating_ = false;
    refresh();
}

QCoro::Task<void> GlobalRemitPage::loadExchangeRate()
{
    if (model_.payoutCurrency.isEmpty() || model_.transferTypeId.isEmpty() || model_.payoutMethodId.isEmpty())
        co_return;
    QPointer<GlobalRemitPage> self(this);
    const int round = ++rateRound_;
    const shellapi::ApiReply reply = co_await rateQuery();
    if (!self || round != rateRound_)
        co_return; // only the newest query's answer is the rate of what is chosen now
    if (!reply.ok)
        Log::warn(QStringLiteral("获取汇率失败: ") + reply.error);
    else if (finance::isSuccess(reply.body) && reply.body.contains(QStringLiteral("data")))
        model_.applyRateAfterChange(reply.body.value(QStringLiteral("data")).toObject());
    refresh();
}

QCoro::Task<void> GlobalRemitPage::openCurrencySelector()
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator)
        co_return;
    QPointer<GlobalRemitPage> self(this);
    navigator->push(
        new GlobalRemitCurrencyPage(currencies_, model_.payoutCurrency, lang()), [self](const QVariant& result) {
            if (!self || !result.canConvert<QJsonObject>() || !result.isValid())
                return;
            self->model_.updateCurrencyInfo(result.value<QJsonObject>());
            self->refresh();
            self->loadExchangeRate();
        });
}

QCoro::Task<void> GlobalRemitPage::openPartySelector(bool isSender)
{
    return pushPartyPage(isSender, false);
}

QCoro::Task<void> GlobalRemitPage::openAddParty(bool isSender)
{
    return pushPartyPage(isSender, true);
}

QCoro::Task<void> GlobalRemitPage::pushPartyPage(bool isSender, bool addForm)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator || !engine_)
        co_return;
    QPointer<GlobalRemitPage> self(this);
    RemitPartyInputs inputs { isSender, addForm, model_.payoutCurrency, model_.transferTypeId, model_.payoutMethodId,
        lang() };
    GlobalRemitPartyPage* page = engine_.run([&] { return new GlobalRemitPartyPage(inputs); });
    navigator->push(page, [self, isSender](const QVariant& result) {
        if (!self || !result.isValid() || !result.canConvert<QJsonObject>())
            return;
        (isSender ? self->model_.sender : self->model_.receiver) = result.value<QJsonObject>();
        self->refresh();
    });
}

void GlobalRemitPage::previousStep()
{
    // Sender, receiver and amount stay as they are.
    if (step_ > 0)
        --step_;
    refresh();
}

QCoro::Task<void> GlobalRemitPage::nextStep()
{
    QPointer<GlobalRemitPage> self(this);
    const QString failure = model_.stepFailure(step_, lang(), shell::S(this).enterAmount());
    if (!failure.isEmpty()) {
        showError(failure);
        co_return;
    }
    if (step_ < 2) {
        ++step_;
        refresh();
        co_return;
    }
    const bool confirmed = co_await showConfirmDialog();
    if (!self || !confirmed)
        co_return;
    co_await submitTransaction();
}

QCoro::Task<bool> GlobalRemitPage::showConfirmDialog()
{
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(this);
    if (!navigator)
        co_return false;
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("remit.confirmDialog"));
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(
        palette::sheet(QStringLiteral("#remit\\.confirmDialog { background: @white; border-radius: 16px; }")));
    dialog->setFixedWidth(320);
    auto* c = new QVBoxLayout(dialog);
    c->setContentsMargins(20, 20, 20, 16);
    c->addWidget(finance::textLabel(text(QStringLiteral("dialogTitle")), finance::look::kNearBlack, 18, 700, dialog));
    c->addWidget(finance::textLabel(text(QStringLiteral("dialogText")), finance::look::kGrey, 13, 400, dialog));
    QLabel* l = nullptr;
    QLabel* v = nullptr;
    c->addWidget(infoRow(&l, &v, QStringLiteral("remit.confirmReceiver"), dialog));
    l->setText(text(QStringLiteral("receiver")));
    v->setText(GlobalRemitModel::displayName(model_.receiver));
    c->addWidget(infoRow(&l, &v, QStringLiteral("remit.confirmGets"), dialog));
    l->setText(text(QStringLiteral("receiverGets")));
    v->setText(model_.receiveAmountText());
    c->addWidget(infoRow(&l, &v, QStringLiteral("remit.confirmPayment"), dialog));
    l->setText(text(QStringLiteral("estPaymentDialog")));
    v->setText(GlobalRemitModel::fixed(model_.calculateLocalPayment(), 2) + QStringLiteral(" USD"));
    auto* notice = finance::textLabel(text(QStringLiteral("verifyNotice")), palette::orange37, 12, 400, dialog);
    notice->setWordWrap(true);
    notice->setStyleSheet(notice->styleSheet()
        + palette::sheet(QStringLiteral("background: @amber96; border-radius: 8px; padding: 8px;")));
    c->addWidget(notice);
    auto* buttons = new QHBoxLayout;
    const shell::AppStrings s = shell::S(this);
    auto* cancel = new QPushButton(s.text(QStringLiteral("cancel")), dialog);
    cancel->setObjectName(QStringLiteral("remit.confirmCancel"));
    // The wizard's secondary look, as its Back button, at the confirm's size.
    cancel->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @white; color: @finance.blue; "
                                                        "border: 1px solid @finance.disabled; border-radius: 10px; "
                                                        "padding: 7px 16px; }")));
    auto* confirm = new QPushButton(s.text(QStringLiteral("confirm")), dialog);
    confirm->setObjectName(QStringLiteral("remit.confirmOk"));
    confirm->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @finance.blue; color: @white; "
                                                         "border: none; border-radius: 10px; padding: 8px 16px; }")));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    c->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, false); });
    connect(confirm, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, true); });
    const QVariant answer = co_await kit::presentOverlay(navigator, dialog, false, 0);
    co_return answer.toBool();
}

QCoro::Task<void> GlobalRemitPage::submitTransaction()
{
    QPointer<GlobalRemitPage> self(this);
    submitting_ = true;
    refresh();
    const shellapi::JsonMembers body = model_.orderBody();
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [body](shellapi::TolvanaApiService& api) { return api.createTransaction(body); });
    if (!self)
        co_return;
    // Only the server's own success moves on; anything else keeps step 2 and
    // what was entered. Without an answer the order may have been booked, so
    // a retry sends the same request id; an answer settles it.
    if (reply.ok)
        model_.orderAnswered();
    if (!reply.ok) {
        showError(text(QStringLiteral("submitFailed")) + QStringLiteral(": ") + reply.error);
    } else if (finance::isSuccess(reply.body)) {
        step_ = 3;
    } else {
        const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
        showError(msg.isString() ? msg.toString() : text(QStringLiteral("submitFailed")));
    }
    submitting_ = false;
    refresh();
}

void GlobalRemitPage::showError(const QString& message)
{
    kit::showToast(this, message, kit::ToastKind::error);
}

void GlobalRemitPage::openHistory()
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator || !engine_)
        return;
    // Not awaited: the wizard stays as it is when the history closes.
    const QString language = lang();
    navigator->push(engine_.run([&] { return new GlobalRemitHistoryPage(language); }));
}

void GlobalRemitPage::showInstructions()
{
    auto* body = new QWidget;
    auto* c = new QVBoxLayout(body);
    for (int i = 1; i <= 4; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* number = finance::textLabel(QString::number(i), palette::white, 12, 700);
        number->setAlignment(Qt::AlignCenter);
        row->addWidget(finance::tintedBox(number, finance::look::kBlue, 22, 11, body), 0, Qt::AlignTop);
        auto* line = finance::textLabel(text(QStringLiteral("guide%1").arg(i)), finance::look::kText, 14, 400, body);
        line->setObjectName(QStringLiteral("remit.guide%1").arg(i));
        line->setWordWrap(true);
        row->addWidget(line, 1);
        c->addLayout(row);
    }
    kit::showSelvaneStyleBottomDialog(this, body, text(QStringLiteral("guideTitle")));
}

} // namespace kyc
