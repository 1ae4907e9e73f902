#include "cards/CardOpenPage.h"

#include "cards/CardFace.h"
#include "cards/CardPageParts.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {
namespace {

namespace look = finance::look;
using finance::textLabel;

enum Face { kSpinner = 0, kError = 1, kContent = 2, kNone = 3 };

} // namespace

CardOpenPage::Terms CardOpenPage::termsOf(const QJsonObject& type, const QString& language)
{
    const auto text = [&language](const char* key) { return cardTextIn(language, QLatin1String(key)); };
    Terms terms;
    const QString priceCurrency = firstText(type, { "price_currency" }, QStringLiteral("USDT"));
    terms.cardFee = firstText(type, { "price" }, QStringLiteral("5")) + QLatin1Char(' ') + priceCurrency;
    terms.minDeposit
        = firstText(type, { "deposit_min_for_active" }, QStringLiteral("5")) + QLatin1Char(' ') + priceCurrency;
    terms.network = firstText(type, { "organization" }, QStringLiteral("VISA"));
    terms.currency = firstText(type, { "currency_code" }, QStringLiteral("USD"));
    terms.depositFee = firstText(type, { "recharge_fee_rate" }, text("open.free"));
    terms.withdrawFee = flagOf(type, "enable_withdraw", false)
        ? firstText(type, { "withdraw_fee_rate" }, QStringLiteral("0")) + QLatin1Char('%')
        : text("open.notAvailable");
    terms.txFee = firstText(type, { "transaction_fee" }, QStringLiteral("0.3")) + QLatin1Char(' ')
        + firstText(type, { "fiat_currency" }, QStringLiteral("USD")) + QLatin1Char('/') + text("open.perTx");
    return terms;
}

QJsonObject CardOpenPage::openBody(const QJsonObject& type, bool payWithKwo)
{
    return { { QStringLiteral("card_type_id"), firstText(type, { "card_type_id" }) },
        { QStringLiteral("kwo_amount"), payWithKwo } };
}

namespace {

// A free card without a deposit moves no balance: the new card in the list
// tells that it was opened.
QCoro::Task<std::optional<QJsonValue>> balancesAndCards(shell::EngineRef engine)
{
    const std::optional<QJsonValue> balances = co_await OnceBooking::balances(engine);
    const shellapi::ApiReply reply
        = co_await finance::financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserCardList(); });
    const QJsonValue cards = reply.body.value(QLatin1String("data"));
    if (!balances || !reply.ok || !finance::isSuccess(reply.body))
        co_return std::nullopt;
    QJsonArray ids;
    for (const QJsonValue& card : cards.toArray())
        ids.append(card.toObject().value(QLatin1String("id")));
    co_return QJsonValue(QJsonArray { *balances, ids });
}

} // namespace

CardOpenPage::CardOpenPage(std::optional<QJsonObject> cardType, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
    , booking_(balancesAndCards)
    , selected_(std::move(cardType))
{
    pageBackground(this, QStringLiteral("CardOpenPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const HeaderBand header = headerBand(this, QStringLiteral("cardOpen"));
    header.band->setColors({ look::kDarkBlue, look::kBlue });
    title_ = header.title;
    column->addWidget(header.band);

    const finance::PageBody body = finance::pageBody(
        QStringLiteral("cardOpen"), QStringLiteral("retry"), [this] { loadCardTypes(); }, false, this);
    body_ = body.stack;
    errorText_ = body.faces.message;
    retry_ = body.faces.button;
    QVBoxLayout* contentColumn = body.column;
    QWidget* content = contentColumn->parentWidget();
    contentColumn->setContentsMargins(16, 16, 16, 16);
    contentColumn->setSpacing(16);
    auto* noneFace = new QWidget(body_);
    auto* noneLayout = new QVBoxLayout(noneFace);
    noTypes_ = textLabel({}, look::kGrey, 14, 400, noneFace);
    noTypes_->setObjectName(QStringLiteral("cardOpen.noTypes"));
    noneLayout->addWidget(noTypes_, 0, Qt::AlignCenter);
    body_->addWidget(noneFace);

    auto* panelBox = new finance::GradientBox({ palette::white }, 16, content);
    panel_ = new QVBoxLayout(panelBox);
    panel_->setContentsMargins(16, 16, 16, 16);
    panel_->setSpacing(10);
    contentColumn->addWidget(panelBox);
    confirm_ = roundButton(QStringLiteral("cardOpen.confirm"), true, content);
    confirm_->setFixedHeight(50);
    connect(confirm_, &QPushButton::clicked, this, [this] { confirmOpenCard(); });
    contentColumn->addWidget(confirm_);
    contentColumn->addStretch();
    column->addWidget(body_, 1);

    if (selected_) {
        buildPanel();
        render();
    } else {
        loadCardTypes();
    }
}

QString CardOpenPage::t(const char* key) const
{
    return cardText(this, QLatin1String(key));
}

void CardOpenPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        buildPanel();
        render();
    }
}

void CardOpenPage::render()
{
    title_->setText(t("open.title"));
    retry_->setText(t("open.retry"));
    noTypes_->setText(t("open.noTypes"));
    errorText_->setText(error_.value_or(QString()));
    confirm_->setEnabled(!submitting_);
    confirm_->setText(submitting_ ? QStringLiteral("…") : t("open.confirm"));
    body_->setCurrentIndex(loading_ ? kSpinner : error_ ? kError : !selected_ ? kNone : kContent);
}

void CardOpenPage::buildPanel()
{
    clearLayout(panel_);
    if (!selected_)
        return;
    QWidget* host = panel_->parentWidget();
    const Terms terms = termsOf(*selected_, finance::languageOf(this));
    CardVisual::Face face;
    face.cardTypeId = firstText(*selected_, { "card_type_id" });
    face.brand = firstText(*selected_, { "organization" });
    face.radius = 16;
    panel_->addWidget(new CardVisual(face, host));
    const auto row = [&](const QString& name, const QString& label, const QString& value, bool divider) {
        auto* line = new QHBoxLayout;
        line->addWidget(textLabel(label, look::kGrey, 14, 400, host));
        line->addStretch();
        QLabel* shown = textLabel(value, look::kNearBlack, 14, 600, host);
        shown->setObjectName(name);
        line->addWidget(shown);
        panel_->addLayout(line);
        if (divider) {
            auto* rule = new QWidget(host);
            rule->setFixedHeight(1);
            rule->setStyleSheet(palette::sheet(QStringLiteral("background: @finance.border;")));
            panel_->addWidget(rule);
        }
    };
    row(QStringLiteral("cardOpen.cardFee"), t("open.cardFee"), terms.cardFee, true);
    row(QStringLiteral("cardOpen.minDeposit"), t("open.minDeposit"), terms.minDeposit, true);
    row(QStringLiteral("cardOpen.network"), t("open.network"), terms.network, true);
    row(QStringLiteral("cardOpen.currency"), t("open.currency"), terms.currency, true);
    panel_->addWidget(textLabel(t("open.viewDetails"), look::kLightBlue, 13, 400, host));
    auto* fees = new finance::GradientBox({ look::kPageBlue }, 10, host);
    auto* feeColumn = new QVBoxLayout(fees);
    feeColumn->setContentsMargins(12, 10, 12, 10);
    const auto feeLine = [&](const QString& name, const QString& label, const QString& value) {
        QLabel* shown = textLabel(label + value, look::kText, 13, 400, fees);
        shown->setObjectName(name);
        feeColumn->addWidget(shown);
    };
    feeLine(QStringLiteral("cardOpen.depositFee"), t("open.depositFee"), terms.depositFee);
    feeLine(QStringLiteral("cardOpen.withdrawFee"), t("open.withdrawFee"), terms.withdrawFee);
    feeLine(QStringLiteral("cardOpen.txFee"), t("open.txFee"), terms.txFee);
    panel_->addWidget(fees);
    auto* kwo = new QHBoxLayout;
    kwo->addWidget(textLabel(t("open.payKwo"), look::kNearBlack, 14, 600, host));
    kwo->addStretch();
    for (const bool choice : { true, false }) {
        auto* radio = new QPushButton(
            (payWithKwo_ == choice ? QStringLiteral("◉ ") : QStringLiteral("○ ")) + t(choice ? "open.yes" : "open.no"),
            host);
        radio->setObjectName(choice ? QStringLiteral("cardOpen.kwoYes") : QStringLiteral("cardOpen.kwoNo"));
        radio->setFlat(true);
        radio->setCursor(Qt::PointingHandCursor);
        radio->setStyleSheet(palette::sheet(payWithKwo_ == choice
                ? QStringLiteral("QPushButton { border: none; color: @finance.lightBlue; font-size: 14px; }")
                : QStringLiteral("QPushButton { border: none; color: @finance.grey; font-size: 14px; }")));
        connect(radio, &QPushButton::clicked, this, [this, choice] {
            payWithKwo_ = choice;
            buildPanel();
        });
        kwo->addWidget(radio);
    }
    panel_->addLayout(kwo);
}

QCoro::Task<void> CardOpenPage::loadCardTypes()
{
    QPointer<CardOpenPage> self(this);
    loading_ = true;
    error_.reset();
    render();
    const shellapi::ApiReply reply
        = co_await callWithToken(engine_, [](shellapi::TolvanaApiService& api) { return api.getCardTypes(); });
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    if (!reply.ok) {
        error_ = t("open.networkError") + reply.error;
    } else if (finance::isSuccess(reply.body) && !data.isUndefined() && !data.isNull()) {
        const QJsonArray list = data.toArray();
        if (!list.isEmpty() && !selected_)
            selected_ = list.first().toObject();
    } else {
        error_ = replyMessage(reply.body, t("open.loadFailed"));
    }
    loading_ = false;
    buildPanel();
    render();
}

QCoro::Task<void> CardOpenPage::confirmOpenCard()
{
    if (!selected_ || submitting_)
        co_return;
    QPointer<CardOpenPage> self(this);
    submitting_ = true;
    render();
    const QJsonObject body = openBody(*selected_, payWithKwo_);
    // The opening carries no request id: after a lost reply it is sent
    // again only once the account shows that the first was not booked.
    const OnceBooking::Outcome booked
        = co_await booking_.book(engine_, [body](shellapi::TolvanaApiService& api) { return api.createCard(body); });
    if (!self)
        co_return;
    submitting_ = false;
    render();
    const shellapi::ApiReply& reply = booked.reply;
    if (booked.fate == OnceBooking::Fate::Booked) {
        finance::showSnack(this, t("open.success"), 2000);
        kit::CustomPop::pop(this, true);
    } else if (booked.fate != OnceBooking::Fate::Refused) {
        finance::showSnack(
            this, OnceBooking::untoldText(this, booked, t("open.networkError") + reply.error), 2000, look::kRed);
    } else {
        finance::showSnack(this, replyMessage(reply.body, t("open.failed")), 2000, look::kRed);
    }
}

} // namespace cards
