#include "cards/ExchangePage.h"

#include "cards/CardPageParts.h"
#include "cards/OnceBooking.h"
#include "finance/FinanceCalls.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "shell/RootApp.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cards {
namespace {

using finance::textLabel;
namespace look = finance::look;

QString appText(const QWidget* context, const char* key)
{
    return shell::S(context).text(QLatin1String(key));
}

QString rateLine(const QString& from, const QString& to, const std::optional<QString>& rate)
{
    return QStringLiteral("1 ") + from + QStringLiteral(" = ") + rate.value_or(QStringLiteral("---")) + QLatin1Char(' ')
        + to;
}

finance::GradientBox* whiteCard(QWidget* parent, const QColor& fill = palette::white)
{
    return new finance::GradientBox({ fill }, 16, parent);
}

QCoro::Task<shellapi::ApiReply> convert(shell::EngineRef engine, QString from, QString to, QString amount, bool preview)
{
    co_return co_await finance::financeCall(engine, [from, to, amount, preview](shellapi::TolvanaApiService& api) {
        return api.convertCoin(from, to, amount, preview);
    });
}

// The confirmation of a trial: shows what is paid and received, the rate and
// the fee, and books the exchange on "Confirm Exchange". It closes with a map
// of the outcome once the back end answered; a failed request keeps it open
// with the error so the user may confirm again.
class ConfirmSheet : public CardSheet {
public:
    struct Trial {
        QString from;
        QString to;
        QString amount;
        QString rate;
        QString toAmount;
        std::optional<QString> fee;
    };

    ConfirmSheet(QPointer<ExchangePage> page, shell::EngineRef engine, Trial trial, QWidget* parent = nullptr)
        : CardSheet(parent)
        , page_(page)
        , engine_(engine)
        , trial_(std::move(trial))
    {
        setObjectName(QStringLiteral("exchangeSheet"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 12, 20, 20);
        column->setSpacing(12);
        auto* handle = new QWidget(this);
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(palette::sheet(QStringLiteral("background: @grey88; border-radius: 2px;")));
        column->addWidget(handle, 0, Qt::AlignHCenter);
        column->addWidget(
            textLabel(QStringLiteral("⇄  ") + appText(page, "exchangeConfirmTitle"), look::kNearBlack, 18, 700, this));

        auto* amounts = whiteCard(this, palette::coolGrey98);
        auto* amountsColumn = new QVBoxLayout(amounts);
        amountsColumn->setContentsMargins(16, 12, 16, 12);
        amountsColumn->addWidget(textLabel(appText(page, "youPay"), look::kGrey, 13, 400, amounts));
        QLabel* pay = textLabel(
            ExchangeQuote::flagOf(trial_.from) + QLatin1Char(' ') + trial_.amount + QLatin1Char(' ') + trial_.from,
            look::kNearBlack, 20, 700, amounts);
        pay->setObjectName(QStringLiteral("exchangeSheet.pay"));
        amountsColumn->addWidget(pay);
        amountsColumn->addWidget(textLabel(QStringLiteral("↓"), look::kGrey, 16, 400, amounts));
        amountsColumn->addWidget(textLabel(appText(page, "youReceive"), look::kGrey, 13, 400, amounts));
        QLabel* receive = textLabel(ExchangeQuote::flagOf(trial_.to) + QLatin1Char(' ')
                + ExchangeQuote::twoDecimals(trial_.toAmount) + QLatin1Char(' ') + trial_.to,
            look::kLightBlue, 20, 700, amounts);
        receive->setObjectName(QStringLiteral("exchangeSheet.receive"));
        amountsColumn->addWidget(receive);
        column->addWidget(amounts);

        auto* details = whiteCard(this, palette::coolGrey98);
        auto* detailsColumn = new QVBoxLayout(details);
        detailsColumn->setContentsMargins(16, 12, 16, 12);
        const auto row = [&](const QString& name, const QString& label, const QString& value) {
            auto* line = new QHBoxLayout;
            line->addWidget(textLabel(label, look::kGrey, 13, 400, details));
            line->addStretch();
            QLabel* shown = textLabel(value, look::kNearBlack, 13, 600, details);
            shown->setObjectName(name);
            line->addWidget(shown);
            detailsColumn->addLayout(line);
        };
        row(QStringLiteral("exchangeSheet.rate"), appText(page, "currentRate"),
            rateLine(trial_.from, trial_.to, ExchangeQuote::formatRate(trial_.rate)));
        if (trial_.fee && !trial_.fee->isEmpty() && *trial_.fee != QLatin1String("0"))
            row(QStringLiteral("exchangeSheet.fee"), cardText(page, QStringLiteral("exchange.fee")),
                *trial_.fee + QLatin1Char(' ') + trial_.from);
        column->addWidget(details);
        QLabel* notice = textLabel(appText(page, "exchangeNotice"), look::kGrey, 12, 400, this);
        notice->setWordWrap(true);
        column->addWidget(notice);
        error_ = errorBox(QStringLiteral("exchangeSheet.error"), this);
        column->addWidget(error_);

        auto* buttons = new QHBoxLayout;
        cancel_ = roundButton(QStringLiteral("exchangeSheet.cancel"), false, this);
        cancel_->setText(appText(page, "cancel"));
        confirm_ = roundButton(QStringLiteral("exchangeSheet.confirm"), true, this);
        confirmText_ = appText(page, "confirmExchange");
        confirm_->setText(confirmText_);
        buttons->addWidget(cancel_, 1);
        buttons->addWidget(confirm_, 2);
        column->addLayout(buttons);
        column->addSpacing(shell::RootApp::bottomInset(parent));
        connect(cancel_, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
        connect(confirm_, &QPushButton::clicked, this, [this] { execute(); });
    }

private:
    QCoro::Task<void> execute()
    {
        QPointer<ConfirmSheet> self(this);
        setExchanging(true);
        setError(error_, std::nullopt);
        // The execution carries no request id: a retry after a lost reply is
        // sent only once the balances show the first was not booked.
        const Trial trial = trial_;
        const OnceBooking::Outcome booked
            = co_await page_->booking().book(engine_, [trial](shellapi::TolvanaApiService& api) {
                  return api.convertCoin(trial.from, trial.to, trial.amount, false);
              });
        if (!self || !page_)
            co_return;
        const shellapi::ApiReply& reply = booked.reply;
        if (booked.fate == OnceBooking::Fate::Unknown)
            lostHere_ = true;
        if (booked.earlier && !lostHere_) {
            // An earlier sheet's exchange went through; this one was not sent.
            setError(error_, OnceBooking::untoldText(this, booked, {}));
            setExchanging(false);
            page_->loadData();
            co_return;
        }
        if (booked.fate == OnceBooking::Fate::Booked && !reply.ok) {
            // Booked though its reply was lost: what the trial said is received.
            kit::CustomPop::pop(this,
                QVariantMap { { QStringLiteral("success"), true }, { QStringLiteral("toAmount"), trial_.toAmount },
                    { QStringLiteral("rate"), trial_.rate } });
            co_return;
        }
        if (booked.fate != OnceBooking::Fate::Booked && booked.fate != OnceBooking::Fate::Refused) {
            Log::error(QStringLiteral("兑换失败: ") + reply.error);
            setError(error_,
                OnceBooking::untoldText(this, booked,
                    cardText(this, QStringLiteral("exchange.failed")) + QStringLiteral(": ") + reply.error));
            setExchanging(false);
            co_return;
        }
        QVariantMap outcome;
        const QJsonObject data = reply.body.value(QLatin1String("data")).toObject();
        if (finance::isSuccess(reply.body)) {
            outcome.insert(QStringLiteral("success"), true);
            outcome.insert(
                QStringLiteral("toAmount"), firstText(data, { "to_amount", "converted_amount" }, trial_.toAmount));
            outcome.insert(QStringLiteral("rate"), firstText(data, { "rate" }, trial_.rate));
        } else {
            outcome.insert(QStringLiteral("success"), false);
            outcome.insert(QStringLiteral("toAmount"), QStringLiteral("0"));
            outcome.insert(QStringLiteral("rate"), trial_.rate);
            const QJsonValue msg = reply.body.value(QLatin1String("msg"));
            outcome.insert(QStringLiteral("error"),
                msg.isUndefined() || msg.isNull() ? appText(this, "exchangeFailed") : firstText(reply.body, { "msg" }));
        }
        kit::CustomPop::pop(this, outcome);
    }

    void setExchanging(bool on)
    {
        cancel_->setEnabled(!on);
        confirm_->setEnabled(!on);
        confirm_->setText(on ? QStringLiteral("… ") + appText(this, "exchanging") : confirmText_);
    }

    QPointer<ExchangePage> page_;
    shell::EngineRef engine_;
    Trial trial_;
    // This sheet's own exchange lost its reply: found booked later, it is this one.
    bool lostHere_ = false;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* confirm_;
    QString confirmText_;
};

// The modal result: success with what was paid and received, or failure with
// its reason. Closes with "continue", "done" or "close".
class ResultDialog : public CardDialog {
public:
    ResultDialog(const QString& from, const QString& to, const QString& amount, const ExchangePage::Outcome& outcome,
        QWidget* context)
        : CardDialog(QStringLiteral("exchangeResult"), 320)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(12);
        QLabel* badge
            = textLabel(outcome.success ? QStringLiteral("✓") : QStringLiteral("✕"), palette::white, 28, 700, this);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(64, 64);
        badge->setStyleSheet(palette::sheet(outcome.success
                ? QStringLiteral(
                      "QLabel { background: @finance.green; color: @white; border-radius: 32px; font-size: 28px; }")
                : QStringLiteral(
                      "QLabel { background: @finance.red; color: @white; border-radius: 32px; font-size: 28px; }")));
        column->addWidget(badge, 0, Qt::AlignHCenter);
        QLabel* title = textLabel(
            appText(context, outcome.success ? "exchangeSuccess" : "exchangeFailed"), look::kNearBlack, 18, 700, this);
        title->setObjectName(QStringLiteral("exchangeResult.title"));
        column->addWidget(title, 0, Qt::AlignHCenter);
        if (outcome.success) {
            auto* card = whiteCard(this, palette::coolGrey98);
            auto* lines = new QVBoxLayout(card);
            lines->setContentsMargins(16, 12, 16, 12);
            lines->addWidget(textLabel(appText(context, "paid"), look::kGrey, 12, 400, card));
            QLabel* paid = textLabel(ExchangeQuote::flagOf(from) + QLatin1Char(' ') + amount + QLatin1Char(' ') + from,
                look::kNearBlack, 16, 600, card);
            paid->setObjectName(QStringLiteral("exchangeResult.paid"));
            lines->addWidget(paid);
            lines->addWidget(textLabel(QStringLiteral("↓"), look::kGrey, 14, 400, card));
            lines->addWidget(textLabel(appText(context, "received"), look::kGrey, 12, 400, card));
            QLabel* received = textLabel(ExchangeQuote::flagOf(to) + QLatin1Char(' ')
                    + ExchangeQuote::twoDecimals(outcome.toAmount) + QLatin1Char(' ') + to,
                look::kLightBlue, 18, 700, card);
            received->setObjectName(QStringLiteral("exchangeResult.received"));
            lines->addWidget(received);
            column->addWidget(card);
            QLabel* rate = textLabel(appText(context, "exchangeRate") + QStringLiteral(": ")
                    + rateLine(from, to, ExchangeQuote::formatRate(outcome.rate)),
                look::kLightBlue, 12, 400, this);
            rate->setObjectName(QStringLiteral("exchangeResult.rate"));
            column->addWidget(rate, 0, Qt::AlignHCenter);
            auto* buttons = new QHBoxLayout;
            QPushButton* again = roundButton(QStringLiteral("exchangeResult.continue"), false, this);
            again->setText(appText(context, "continueExchange"));
            QPushButton* done = roundButton(QStringLiteral("exchangeResult.done"), true, this);
            done->setText(appText(context, "done"));
            connect(
                again, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, QStringLiteral("continue")); });
            connect(done, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, QStringLiteral("done")); });
            buttons->addWidget(again, 1);
            buttons->addWidget(done, 1);
            column->addLayout(buttons);
        } else {
            QLabel* message = textLabel(outcome.error.isEmpty() ? appText(context, "tryAgainLater") : outcome.error,
                look::kGrey, 14, 400, this);
            message->setObjectName(QStringLiteral("exchangeResult.message"));
            message->setWordWrap(true);
            message->setAlignment(Qt::AlignCenter);
            column->addWidget(message);
            QPushButton* close = roundButton(QStringLiteral("exchangeResult.close"), true, this);
            close->setText(appText(context, "close"));
            connect(close, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, QStringLiteral("close")); });
            column->addWidget(close);
        }
    }
};

} // namespace

ExchangePage::ExchangePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
{
    pageBackground(this, QStringLiteral("ExchangePage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    const HeaderBand header = headerBand(this, QStringLiteral("exchange"));
    title_ = header.title;
    page->addWidget(header.band);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("exchange.content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    // The two wheels with the swap button between them.
    auto* selectors = whiteCard(content);
    auto* selectorRow = new QHBoxLayout(selectors);
    selectorRow->setContentsMargins(12, 12, 12, 12);
    fromWheel_ = new QVBoxLayout;
    toWheel_ = new QVBoxLayout;
    auto* swap = new QPushButton(QStringLiteral("⇄"), selectors);
    swap->setObjectName(QStringLiteral("exchange.swap"));
    swap->setFixedSize(40, 40);
    swap->setCursor(Qt::PointingHandCursor);
    swap->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @finance.lightBlue; color: @white; "
                                                      "border: none; border-radius: 20px; font-size: 18px; }")));
    connect(swap, &QPushButton::clicked, this, [this] { changePair([this] { quote_.swap(); }); });
    selectorRow->addLayout(fromWheel_, 1);
    selectorRow->addWidget(swap, 0, Qt::AlignVCenter);
    selectorRow->addLayout(toWheel_, 1);
    column->addWidget(selectors);

    // The rate line and the refresh pill.
    auto* rateRow = new QHBoxLayout;
    rateLine_ = textLabel({}, look::kNearBlack, 14, 600, content);
    rateLine_->setObjectName(QStringLiteral("exchange.rateLine"));
    refreshSpinner_ = new kit::Spinner(12, look::kLightBlue, content);
    refreshSpinner_->hide();
    refresh_ = new QPushButton(content);
    refresh_->setObjectName(QStringLiteral("exchange.refresh"));
    refresh_->setCursor(Qt::PointingHandCursor);
    connect(refresh_, &QPushButton::clicked, this, [this] {
        if (!refreshing_)
            fetchExchangeRate(true);
    });
    rateRow->addWidget(rateLine_, 1);
    rateRow->addWidget(refreshSpinner_);
    rateRow->addWidget(refresh_);
    column->addLayout(rateRow);
    rateErrorLabel_ = textLabel({}, look::kRed, 12, 400, content);
    rateErrorLabel_->setObjectName(QStringLiteral("exchange.rateError"));
    column->addWidget(rateErrorLabel_);

    // The amount card.
    auto* amountCard = whiteCard(content);
    auto* amountRow = new QHBoxLayout(amountCard);
    amountRow->setContentsMargins(16, 16, 16, 16);
    auto* left = new QVBoxLayout;
    convertLabel_ = textLabel({}, look::kGrey, 13, 400, amountCard);
    amount_ = new QLineEdit(amountCard);
    amount_->setObjectName(QStringLiteral("exchange.amount"));
    amount_->setPlaceholderText(QStringLiteral("0"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount_->setStyleSheet(palette::sheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: "
                                                         "@finance.nearBlack; font-size: 24px; font-weight: 700; }")));
    connect(amount_, &QLineEdit::textChanged, this, [this](const QString& text) {
        quote_.setAmount(text);
        render();
    });
    fromBalanceLabel_ = textLabel({}, look::kGrey, 12, 400, amountCard);
    fromBalance_ = textLabel({}, look::kText, 12, 600, amountCard);
    fromBalance_->setObjectName(QStringLiteral("exchange.fromBalance"));
    left->addWidget(convertLabel_);
    left->addWidget(amount_);
    left->addWidget(fromBalanceLabel_);
    left->addWidget(fromBalance_);
    auto* right = new QVBoxLayout;
    receiveLabel_ = textLabel({}, look::kGrey, 13, 400, amountCard);
    expected_ = textLabel({}, look::kNearBlack, 24, 700, amountCard);
    expected_->setObjectName(QStringLiteral("exchange.expected"));
    toBalanceLabel_ = textLabel({}, look::kGrey, 12, 400, amountCard);
    toBalance_ = textLabel({}, look::kText, 12, 600, amountCard);
    toBalance_->setObjectName(QStringLiteral("exchange.toBalance"));
    for (QLabel* label : { receiveLabel_, expected_, toBalanceLabel_, toBalance_ }) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->addWidget(label);
    }
    amountRow->addLayout(left, 1);
    amountRow->addWidget(textLabel(QStringLiteral("="), look::kGrey, 20, 400, amountCard));
    amountRow->addLayout(right, 1);
    column->addWidget(amountCard);

    auto* warning = whiteCard(content, palette::amber96);
    auto* warningColumn = new QVBoxLayout(warning);
    warningColumn->setContentsMargins(16, 12, 16, 12);
    warningTitle_ = textLabel({}, palette::orange37, 14, 600, warning);
    warningText_ = textLabel({}, palette::orange40, 12, 400, warning);
    warningText_->setWordWrap(true);
    warningColumn->addWidget(warningTitle_);
    warningColumn->addWidget(warningText_);
    column->addWidget(warning);
    column->addStretch();

    auto* bottom = new QWidget(this);
    bottom->setAutoFillBackground(true);
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 12, 16, 12 + shell::RootApp::bottomInset(parent));
    submit_ = roundButton(QStringLiteral("exchange.submit"), true, bottom);
    submit_->setMinimumHeight(48);
    connect(submit_, &QPushButton::clicked, this, [this] { submitExchange(); });
    bottomRow->addWidget(submit_);
    page->addWidget(bottom);
    // Without the balances nothing can be checked or booked: the page says
    // the load failed instead of showing 0.00.
    scroll_ = scroll;
    bottom_ = bottom;
    failed_ = kit::failedLoadView(this, [this] { loadData(); });
    failed_->setObjectName(QStringLiteral("exchange.failed"));
    failed_->hide();
    page->addWidget(failed_, 1);

    render();
    loadData();
    fetchExchangeRate(false);
}

ExchangePage::~ExchangePage()
{
    if (timer_)
        Clock::current().cancel(timer_);
}

void ExchangePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void ExchangePage::fillWheel(QVBoxLayout* wheel, bool fromSide)
{
    clearLayout(wheel);
    const QString selected = fromSide ? quote_.from() : quote_.to();
    for (const QString& code : fromSide ? quote_.fromCurrencies() : quote_.toCurrencies()) {
        auto* row = new QPushButton(ExchangeQuote::flagOf(code) + QLatin1Char(' ') + code, this);
        row->setObjectName(QStringLiteral("exchange.%1.%2").arg(fromSide ? "from" : "to", code));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        const bool chosen = code == selected;
        row->setStyleSheet(palette::sheet(chosen
                ? (fromSide ? QStringLiteral("QPushButton { border: none; color: @finance.nearBlack; font-size: 20px; "
                                             "font-weight: 700; padding: 6px; }")
                            : QStringLiteral("QPushButton { border: none; color: @finance.lightBlue; font-size: 20px; "
                                             "font-weight: 700; padding: 6px; }"))
                : QStringLiteral(
                      "QPushButton { border: none; color: @finance.muted; font-size: 15px; padding: 6px; }")));
        connect(row, &QPushButton::clicked, this, [this, code, fromSide, chosen] {
            if (chosen)
                return;
            shell::ShellContext::haptic(QStringLiteral("selection"), engine_.get());
            changePair([this, code, fromSide] { fromSide ? quote_.setFrom(code) : quote_.setTo(code); });
        });
        wheel->addWidget(row);
    }
}

void ExchangePage::render()
{
    scroll_->setVisible(!balancesFailed_);
    bottom_->setVisible(!balancesFailed_);
    failed_->setVisible(balancesFailed_);
    title_->setText(QStringLiteral("⇄ ") + appText(this, "exchangePage"));
    fillWheel(fromWheel_, true);
    fillWheel(toWheel_, false);
    rateLine_->setText(rateLine(quote_.from(), quote_.to(), quote_.rate()));
    // The pill's colour: blue, green once updated, red after a failure.
    int tone = 0;
    QString pill = QStringLiteral("⟳ ") + cardText(this, QStringLiteral("exchange.refresh"));
    if (refreshing_) {
        pill = cardText(this, QStringLiteral("exchange.refreshing"));
    } else if (rateUpdated_) {
        pill = QStringLiteral("✓ ") + cardText(this, QStringLiteral("exchange.updated"));
        tone = 1;
    } else if (rateError_) {
        pill = QStringLiteral("⚠ ") + cardText(this, QStringLiteral("exchange.refresh"));
        tone = 2;
    }
    refresh_->setText(pill);
    refresh_->setStyleSheet(palette::sheet(tone == 1
            ? QStringLiteral("QPushButton { border: 1px solid @finance.green; color: @finance.green;"
                             " border-radius: 12px; padding: 2px 10px; font-size: 12px; }")
            : tone == 2
            ? QStringLiteral("QPushButton { border: 1px solid @finance.red; color: @finance.red;"
                             " border-radius: 12px; padding: 2px 10px; font-size: 12px; }")
            : QStringLiteral("QPushButton { border: 1px solid @finance.lightBlue; color: @finance.lightBlue;"
                             " border-radius: 12px; padding: 2px 10px; font-size: 12px; }")));
    refreshSpinner_->setVisible(refreshing_);
    rateErrorLabel_->setText(rateError_ ? QStringLiteral("⚠ ") + *rateError_ : QString());
    rateErrorLabel_->setVisible(rateError_.has_value());

    convertLabel_->setText(appText(this, "exchangeAmount"));
    receiveLabel_->setText(appText(this, "expectedReceive"));
    fromBalanceLabel_->setText(appText(this, "availableBalance"));
    toBalanceLabel_->setText(appText(this, "availableBalance"));
    const auto balance = [this](const QString& code) {
        return balancesLoading_ ? QStringLiteral("...") : quote_.balanceOf(code) + QLatin1Char(' ') + code;
    };
    fromBalance_->setText(balance(quote_.from()));
    toBalance_->setText(balance(quote_.to()));
    expected_->setText(quote_.expected().value_or(QStringLiteral("0")));
    finance::styleLabel(expected_, quote_.expected() ? look::kNearBlack : look::kDisabled, 24, 700);
    warningTitle_->setText(appText(this, "exchangeWarningTitle"));
    warningText_->setText(appText(this, "exchangeWarningDesc"));
    submit_->setEnabled(!trialRunning_);
    submit_->setText(
        trialRunning_ ? QStringLiteral("… ") + appText(this, "trialCalculating") : appText(this, "confirmExchange"));
}

QCoro::Task<void> ExchangePage::loadData()
{
    QPointer<ExchangePage> self(this);
    const shellapi::ApiReply reply
        = co_await callWithToken(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    balancesFailed_ = !(reply.ok && finance::isSuccess(reply.body) && data.isObject());
    if (!balancesFailed_)
        quote_.setBalances(data.toObject());
    else if (!reply.ok)
        Log::warn(QStringLiteral("加载余额失败: ") + reply.error);
    balancesLoading_ = false;
    render();
}

QCoro::Task<void> ExchangePage::fetchExchangeRate(bool showFeedback)
{
    QPointer<ExchangePage> self(this);
    const int round = showFeedback ? ++feedbackRound_ : feedbackRound_;
    if (showFeedback) {
        refreshing_ = true;
        rateUpdated_ = false;
        rateError_.reset();
        shell::ShellContext::haptic(QStringLiteral("light"), engine_.get());
        render();
    }
    const ExchangeQuote::Ticket ticket = quote_.ticket();
    const shellapi::ApiReply reply = co_await convert(engine_, ticket.from, ticket.to, QStringLiteral("1"), true);
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    if (reply.ok && finance::isSuccess(reply.body) && !data.isUndefined() && !data.isNull()) {
        if (quote_.applyRate(ticket, data.toObject()))
            rateError_.reset();
        if (showFeedback && round == feedbackRound_) {
            refreshing_ = false;
            rateUpdated_ = true;
            scheduleClear(2000, true);
        }
    } else if (!reply.ok) {
        Log::warn(QStringLiteral("获取汇率失败: ") + reply.error);
        if (showFeedback && round == feedbackRound_) {
            refreshing_ = false;
            // The status counts as part of the failure's text (a 429 says "too many").
            const QString failure
                = reply.status > 0 ? reply.error + QStringLiteral(" (HTTP %1)").arg(reply.status) : reply.error;
            rateError_ = cardText(this, ExchangeQuote::failureKey(failure));
            scheduleClear(3000, false);
        }
    } else if (showFeedback && round == feedbackRound_) {
        refreshing_ = false;
        rateError_ = replyMessage({ { QStringLiteral("msg"), reply.body.value(QLatin1String("msg")) } },
            cardText(this, QStringLiteral("exchange.rateFailed")));
        scheduleClear(3000, false);
    }
    render();
}

void ExchangePage::scheduleClear(qint64 delayMs, bool updatedMark)
{
    if (timer_)
        Clock::current().cancel(timer_);
    QPointer<ExchangePage> self(this);
    timer_ = Clock::current().schedule(delayMs, [self, updatedMark] {
        if (!self)
            return;
        self->timer_ = 0;
        if (updatedMark)
            self->rateUpdated_ = false;
        else
            self->rateError_.reset();
        self->render();
    });
}

QCoro::Task<void> ExchangePage::changePair(std::function<void()> change)
{
    QPointer<ExchangePage> self(this);
    change();
    render();
    co_await fetchExchangeRate(false);
    if (!self)
        co_return;
    quote_.calculateLocal();
    render();
}

QCoro::Task<void> ExchangePage::submitExchange()
{
    QPointer<ExchangePage> self(this);
    const QString amount = amount_->text();
    if (amount.isEmpty()) {
        finance::showSnack(this, appText(this, "pleaseEnterAmount"), 2000);
        co_return;
    }
    if (quote_.from() == quote_.to()) {
        finance::showSnack(this, appText(this, "sameCurrencyError"), 2000);
        co_return;
    }
    ConfirmSheet::Trial trial { quote_.from(), quote_.to(), amount, {}, {}, std::nullopt };
    trialRunning_ = true;
    render();
    const shellapi::ApiReply reply = co_await convert(engine_, trial.from, trial.to, amount, true);
    if (!self)
        co_return;
    trialRunning_ = false;
    render();
    if (!reply.ok) {
        finance::showSnack(this, appText(this, "trialFailed") + QStringLiteral(": ") + reply.error, 2000, look::kRed);
        co_return;
    }
    if (!finance::isSuccess(reply.body)) {
        finance::showSnack(this, firstText(reply.body, { "msg" }, appText(this, "trialFailed")), 2000, look::kRed);
        co_return;
    }
    const QJsonObject data = reply.body.value(QLatin1String("data")).toObject();
    trial.toAmount
        = firstText(data, { "to_amount", "converted_amount" }, quote_.expected().value_or(QStringLiteral("0")));
    trial.rate = firstText(data, { "rate" }, quote_.rate().value_or(QStringLiteral("0")));
    if (data.contains(QLatin1String("fee")) && !data.value(QLatin1String("fee")).isNull())
        trial.fee = firstText(data, { "fee" });

    auto* sheet = new ConfirmSheet(self, engine_, trial);
    const QVariant closed = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), sheet, true, 0);
    if (!self || !closed.isValid())
        co_return;
    const QVariantMap map = closed.toMap();
    co_await showResult(amount,
        { map.value(QStringLiteral("success")).toBool(), map.value(QStringLiteral("toAmount")).toString(),
            map.value(QStringLiteral("rate")).toString(), map.value(QStringLiteral("error")).toString() });
}

QCoro::Task<void> ExchangePage::showResult(QString amount, Outcome outcome)
{
    QPointer<ExchangePage> self(this);
    auto* dialog = new ResultDialog(quote_.from(), quote_.to(), amount, outcome, this);
    const QVariant choice = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), dialog, false, 0, false);
    if (!self)
        co_return;
    if (choice == QVariant(QStringLiteral("continue"))) {
        amount_->clear();
        loadData();
    } else if (choice == QVariant(QStringLiteral("done"))) {
        kit::CustomPop::pop(this);
    }
}

} // namespace cards
