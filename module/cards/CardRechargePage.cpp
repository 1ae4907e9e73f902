#include "cards/CardRechargePage.h"

#include "cards/CardsUi.h"
#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cards {

CardRechargePage::CardRechargePage(QJsonObject card, QWidget* parent)
    : CardsPage(parent)
    , engine_(shell::EngineRef::current())
    , rules_(CardRechargeRules::fromCard(card))
{
    QLabel* title = nullptr;
    QVBoxLayout* outer = kyc::remitPageFrame(this, QStringLiteral("cardRecharge"),
        palette::css(palette::finance::panel), QStringLiteral("cardRecharge"), &title);
    title->setText(t("title"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    outer->addWidget(content, 1);

    QVBoxLayout* cardColumn = nullptr;
    column->addWidget(whiteCard(QStringLiteral("cardRecharge.card"), content, &cardColumn));
    cardColumn->addWidget(label({}, t("amountLabel"), palette::finance::nearBlack, 14, 600, content));
    auto* amountRow = new QHBoxLayout;
    amount_ = new QLineEdit(content);
    amount_->setObjectName(QStringLiteral("cardRecharge.amount"));
    amount_->setPlaceholderText(t("amountHint"));
    amount_->setMinimumHeight(44);
    amount_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; "
                                          "padding: 0 10px; font-size: 18px; color: %2; }")
            .arg(palette::css(palette::finance::panel), palette::css(palette::finance::nearBlack)));
    connect(amount_, &QLineEdit::textChanged, this, [this] { render(); });
    amountRow->addWidget(amount_, 1);
    QPushButton* fillAll = button(QStringLiteral("cardRecharge.fillAll"), t("fillAll"), palette::transparent,
        palette::finance::blue, content, 8, 40);
    connect(fillAll, &QPushButton::clicked, this, [this] { _fillAllBalance(); });
    amountRow->addWidget(fillAll);
    cardColumn->addLayout(amountRow);
    balanceLine_ = label(QStringLiteral("cardRecharge.balance"), {}, palette::finance::grey, 13, 400, content);
    cardColumn->addWidget(balanceLine_);
    cardColumn->addWidget(label({}, t("arrivalLabel"), palette::finance::nearBlack, 14, 600, content));
    arrival_ = label(QStringLiteral("cardRecharge.arrival"), {}, palette::finance::nearBlack, 20, 700, content);
    arrival_->setStyleSheet(arrival_->styleSheet()
        + QStringLiteral("background: %1; border-radius: 10px; padding: 10px;")
            .arg(palette::css(palette::finance::panel)));
    cardColumn->addWidget(arrival_);
    feeLine_ = label(QStringLiteral("cardRecharge.fee"), {}, palette::orange40, 12, 400, content);
    cardColumn->addWidget(feeLine_);
    column->addStretch(1);
    confirm_
        = button(QStringLiteral("cardRecharge.confirm"), t("confirm"), palette::finance::blue, palette::white, content);
    connect(confirm_, &QPushButton::clicked, this, [this] { _confirmRecharge(); });
    column->addWidget(confirm_);
    // Without the balance every amount would read as more than 0.00: the
    // page says the load failed and offers it again.
    content_ = content;
    failed_ = kit::failedLoadView(this, [this] { _loadAccountBalance(); });
    failed_->setObjectName(QStringLiteral("cardRecharge.failed"));
    failed_->hide();
    outer->addWidget(failed_, 1);
    render();
}

QString CardRechargePage::t(const char* key) const
{
    return cardsText(this, QStringLiteral("cardRecharge.") + QLatin1String(key));
}

void CardRechargePage::start()
{
    _loadAccountBalance();
}

void CardRechargePage::render()
{
    const Decimal amount = CardRechargeRules::amountOf(amount_->text());
    const Decimal fee = rules_.fee(amount);
    const Decimal arrival = rules_.arrival(amount);
    balanceLine_->setText(t("balanceLabel") + CardMoney::two(balance_) + QLatin1Char(' ') + rules_.accountCurrency());
    arrival_->setText(
        (arrival > Decimal(0) ? CardMoney::two(arrival) : QStringLiteral("0.00")) + QLatin1Char(' ') + rules_.currency);
    feeLine_->setVisible(fee > Decimal(0));
    feeLine_->setText(cardsTextWith(this, QStringLiteral("cardRecharge.feeLine"),
        { CardMoney::two(fee) + QLatin1Char(' ') + rules_.currency, CardMoney::two(rules_.feeRate) }));
    confirm_->setEnabled(!submitting_);
    confirm_->setText(submitting_ ? QStringLiteral("…") : t("confirm"));
}

QCoro::Task<void> CardRechargePage::_loadAccountBalance()
{
    QPointer<CardRechargePage> self(this);
    // Only the balance that pays is logged, never the whole user record.
    Log::info(QStringLiteral("【卡充值】加载余额，充值币种: ") + rules_.currency);
    // text-check: allow (a log line)
    const std::optional<QJsonObject> data = co_await loadUserData(engine_, QStringLiteral("加载账户余额失败: "));
    if (!self)
        co_return;
    content_->setVisible(data.has_value());
    failed_->setVisible(!data);
    if (!data)
        co_return;
    balance_ = CardRechargeRules::balanceFrom(*data, rules_.currency);
    Log::info(
        QStringLiteral("【卡充值】账户余额: ") + balance_.toString() + QLatin1Char(' ') + rules_.accountCurrency());
    render();
}

void CardRechargePage::_fillAllBalance()
{
    amount_->setText(rules_.fillAll(balance_));
    render();
}

QCoro::Task<void> CardRechargePage::_confirmRecharge()
{
    QPointer<CardRechargePage> self(this);
    const QString text = amount_->text();
    const QString space = QStringLiteral(" ");
    switch (rules_.check(text, balance_)) {
    case CardRechargeRules::Check::Empty:
        finance::showSnack(this, t("enterAmount"), 2000);
        co_return;
    case CardRechargeRules::Check::Invalid:
        finance::showSnack(this, t("invalidAmount"), 2000);
        co_return;
    case CardRechargeRules::Check::BelowMinimum:
        finance::showSnack(this, t("minimum") + CardMoney::two(rules_.minimum) + space + rules_.currency, 2000);
        co_return;
    case CardRechargeRules::Check::AboveMaximum:
        finance::showSnack(this, t("maximum") + CardMoney::two(rules_.maximum) + space + rules_.currency, 2000);
        co_return;
    case CardRechargeRules::Check::Insufficient:
        finance::showSnack(this, t("insufficient"), 2000);
        co_return;
    case CardRechargeRules::Check::Ok:
        break;
    }
    const Decimal amount = CardRechargeRules::amountOf(text);
    const bool confirmed = co_await _showConfirmDialog(amount);
    if (!self || !confirmed)
        co_return;
    co_await _submitRecharge(amount);
}

QCoro::Task<bool> CardRechargePage::_showConfirmDialog(Decimal amount)
{
    QPointer<CardRechargePage> self(this);
    const QString sheetName = QStringLiteral("cardRechargeSheet");
    auto* sheet = new finance::GradientBox({ palette::white }, 20, this);
    sheet->setObjectName(sheetName);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 12, 20, 24);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    QPushButton* back = button(sheetName + QStringLiteral(".back"), QStringLiteral("‹"), palette::transparent,
        palette::finance::nearBlack, sheet, 8, 32);
    back->setFixedWidth(36);
    connect(back, &QPushButton::clicked, sheet, [sheet] { closeRoute(sheet); });
    header->addWidget(back);
    QLabel* title = label({}, t("sheetTitle"), palette::finance::nearBlack, 17, 700, sheet);
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(title, 1);
    header->addSpacing(36);
    column->addLayout(header);
    QLabel* arrival = label(sheetName + QStringLiteral(".arrival"),
        CardMoney::two(rules_.arrival(amount)) + QLatin1Char(' ') + rules_.currency, palette::finance::nearBlack, 30,
        700, sheet);
    arrival->setAlignment(Qt::AlignCenter);
    column->addWidget(arrival);
    column->addWidget(valueRow(t("sheetFee"), sheetName + QStringLiteral(".fee"),
        CardMoney::two(rules_.fee(amount)) + QLatin1Char(' ') + rules_.currency, palette::finance::nearBlack, false,
        sheet));
    column->addWidget(valueRow(t("sheetRate"), sheetName + QStringLiteral(".rate"),
        CardMoney::two(rules_.feeRate) + QLatin1Char('%'), palette::finance::nearBlack, false, sheet));
    QPushButton* confirm = button(
        sheetName + QStringLiteral(".confirm"), t("sheetConfirm"), palette::finance::blue, palette::white, sheet);
    connect(confirm, &QPushButton::clicked, sheet, [sheet] { closeRoute(sheet, true); });
    column->addWidget(confirm);
    const QVariant answer = co_await present(this, sheet, true);
    co_return self&& answer.typeId() == QMetaType::Bool&& answer.toBool();
}

QCoro::Task<void> CardRechargePage::_submitRecharge(Decimal amount)
{
    QPointer<CardRechargePage> self(this);
    submitting_ = true;
    render();
    const QJsonObject body { { QStringLiteral("card_id"), rules_.cardId },
        { QStringLiteral("amount"), CardMoney::two(amount) } };
    // The recharge carries no request id: after a lost reply it is sent
    // again only once the account shows that the first was not booked.
    const OnceBooking::Outcome booked
        = co_await booking_.book(engine_, [body](shellapi::TolvanaApiService& api) { return api.cardRecharge(body); });
    if (!self)
        co_return;
    submitting_ = false;
    render();
    const shellapi::ApiReply& reply = booked.reply;
    if (booked.fate == OnceBooking::Fate::Refused) {
        finance::showSnack(this, replyMessage(reply.body, t("failed")), 2000);
        co_return;
    }
    if (booked.fate != OnceBooking::Fate::Booked) {
        finance::showSnack(this, OnceBooking::untoldText(this, booked, t("networkError") + reply.error), 2000);
        co_return;
    }
    co_await _showSuccessDialog();
}

QCoro::Task<void> CardRechargePage::_showSuccessDialog()
{
    QPointer<CardRechargePage> self(this);
    ResultDialog d;
    d.prefix = QStringLiteral("cardRechargeSuccess");
    d.success = true;
    d.title = t("success");
    d.buttons = { t("successConfirm") };
    QWidget* dialog = resultDialog(this, d);
    // Only the badge, the title and the button: no amount box here.
    for (const char* part : { ".message", ".amount", ".route" })
        if (auto* w = dialog->findChild<QWidget*>(d.prefix + QLatin1String(part)))
            w->hide();
    if (auto* box = dialog->findChild<QWidget*>(d.prefix + QStringLiteral(".amount")))
        box->parentWidget()->hide();
    co_await present(this, dialog, false, false);
    if (self)
        closeRoute(this, true);
}

} // namespace cards
