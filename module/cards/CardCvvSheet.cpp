#include "cards/CardCvvSheet.h"

#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "shell/RootApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cards {
namespace {
namespace look = finance::look;
using finance::textLabel;
} // namespace

CardCvvSheet::CardCvvSheet(QString cardId, QWidget* context)
    : engine_(shell::EngineRef::of(context))
    , language_(finance::languageOf(context))
    , cardId_(std::move(cardId))
{
    setObjectName(QStringLiteral("cvvSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20 + shell::RootApp::bottomInset(context));
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("cvvSheet.back"));
    back->setFlat(true);
    back->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { border: none; font-size: 26px; color: @finance.nearBlack; }")));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    top->addWidget(back);
    top->addWidget(textLabel(t("cvv.title"), look::kNearBlack, 17, 700, this));
    top->addStretch();
    column->addLayout(top);
    column->addWidget(textLabel(t("cvv.method"), look::kGrey, 13, 400, this));
    QLabel* method = textLabel(t("cvv.email"), look::kNearBlack, 14, 600, this);
    method->setStyleSheet(
        palette::sheet(QStringLiteral("QLabel { background: @finance.pageBlue; border-radius: 8px; padding: 10px; "
                                      "color: @finance.nearBlack; font-size: 14px; }")));
    column->addWidget(method);
    column->addWidget(textLabel(t("cvv.codeLabel"), look::kGrey, 13, 400, this));
    auto* codeRow = new QHBoxLayout;
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("cvvSheet.code"));
    code_->setPlaceholderText(t("cvv.codeHint"));
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->setMinimumHeight(40);
    code_->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { border: 1px solid @finance.border; border-radius: 8px; padding: 0 10px; font-size: 14px; }")));
    connect(code_, &QLineEdit::textEdited, this, [this] {
        if (error_)
            setErrorText(std::nullopt);
    });
    getCode_ = roundButton(QStringLiteral("cvvSheet.getCode"), true, this);
    connect(getCode_, &QPushButton::clicked, this, [this] { sendCode(); });
    codeRow->addWidget(code_, 1);
    codeRow->addWidget(getCode_);
    column->addLayout(codeRow);
    errorBox_ = errorBox(QStringLiteral("cvvSheet.error"), this);
    column->addWidget(errorBox_);
    confirm_ = roundButton(QStringLiteral("cvvSheet.confirm"), true, this);
    confirm_->setMinimumHeight(46);
    connect(confirm_, &QPushButton::clicked, this, [this] { submitVerify(); });
    column->addSpacing(8);
    column->addWidget(confirm_);
    render();
}

CardCvvSheet::~CardCvvSheet()
{
    if (timer_)
        Clock::current().cancel(timer_);
}

QString CardCvvSheet::t(const char* key) const
{
    return cardTextIn(language_, QLatin1String(key));
}

void CardCvvSheet::setErrorText(std::optional<QString> text)
{
    error_ = std::move(text);
    setError(errorBox_, error_);
}

void CardCvvSheet::render()
{
    getCode_->setEnabled(countdown_ == 0 && !sending_);
    getCode_->setText(sending_ ? QStringLiteral("…")
            : countdown_ > 0   ? QString::number(countdown_) + QLatin1Char('s')
                               : t("cvv.getCode"));
    confirm_->setEnabled(!verifying_);
    confirm_->setText(verifying_ ? QStringLiteral("…") : t("cvv.confirm"));
}

QCoro::Task<void> CardCvvSheet::sendCode()
{
    if (countdown_ != 0 || sending_)
        co_return;
    QPointer<CardCvvSheet> self(this);
    sending_ = true;
    setErrorText(std::nullopt);
    render();
    const shellapi::ApiReply user
        = co_await finance::financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    const QJsonValue data = user.body.value(QLatin1String("data"));
    if (!user.ok) {
        setErrorText(t("cvv.sendFailed") + QStringLiteral(": ") + user.error);
    } else if (!finance::isSuccess(user.body) || data.isUndefined() || data.isNull()) {
        setErrorText(replyMessage(
            QJsonObject { { QStringLiteral("msg"), user.body.value(QLatin1String("msg")) } }, t("cvv.userFailed")));
    } else if (const QString email = firstText(data.toObject(), { "email" }); email.isEmpty()) {
        setErrorText(t("cvv.noEmail"));
    } else {
        const shellapi::ApiReply reply = co_await finance::financeCall(engine_,
            [email](shellapi::TolvanaApiService& api) { return api.getEmailCode(email, QStringLiteral("query-cvv")); });
        if (!self)
            co_return;
        if (!reply.ok) {
            setErrorText(t("cvv.sendFailed") + QStringLiteral(": ") + reply.error);
        } else if (finance::isSuccess(reply.body)) {
            setErrorText(std::nullopt);
            finance::showSnack(this, t("cvv.codeSent"), 2000);
            startCountdown();
        } else {
            setErrorText(replyMessage(reply.body, t("cvv.sendFailed")));
        }
    }
    sending_ = false;
    render();
}

void CardCvvSheet::startCountdown()
{
    countdown_ = 60;
    render();
    QPointer<CardCvvSheet> self(this);
    timer_ = Clock::current().schedule(1000, [self] {
        if (self)
            self->tick();
    });
}

void CardCvvSheet::tick()
{
    timer_ = 0;
    countdown_ = std::max(0, countdown_ - 1);
    render();
    if (countdown_ < 1)
        return;
    QPointer<CardCvvSheet> self(this);
    timer_ = Clock::current().schedule(1000, [self] {
        if (self)
            self->tick();
    });
}

QCoro::Task<void> CardCvvSheet::submitVerify()
{
    const QString code = code_->text();
    if (code.isEmpty()) {
        setErrorText(t("cvv.emptyCode"));
        co_return;
    }
    QPointer<CardCvvSheet> self(this);
    verifying_ = true;
    setErrorText(std::nullopt);
    render();
    const QString cardId = cardId_;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [cardId, code](shellapi::TolvanaApiService& api) { return api.queryCardCvv(cardId, code); });
    if (!self)
        co_return;
    verifying_ = false;
    render();
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    if (!reply.ok) {
        setErrorText(t("cvv.verifyFailed") + QStringLiteral(": ") + reply.error);
    } else if (finance::isSuccess(reply.body) && data.isObject()) {
        // The security data goes to the page's dialog and nowhere else.
        kit::CustomPop::pop(this, data.toObject().toVariantMap());
    } else {
        setErrorText(replyMessage(reply.body, t("cvv.verifyFailed")));
    }
}

} // namespace cards
