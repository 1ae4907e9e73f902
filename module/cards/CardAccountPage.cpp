#include "cards/CardAccountPage.h"

#include "cards/CardFace.h"
#include "cards/CardHooks.h"
#include "cards/CardOpenPage.h"
#include "cards/CardPageParts.h"
#include "cards/ExchangePage.h"
#include "cards/MyCardsPage.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/PushAndWait.h"
#include "ui/PullToRefresh.h"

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

enum Face { kSpinner = 0, kError = 1, kList = 2, kEmpty = 3 };

} // namespace

QString CardAccountPage::formatCardNumber(const QString& number)
{
    return CardFace::formatCardNumber(number, QLatin1Char('-'));
}

CardAccountPage::Tile CardAccountPage::tileOf(const QJsonObject& card, const QString& language)
{
    Tile tile;
    tile.scheme = firstText(card, { "card_scheme", "organization" }).toUpper();
    QString name = firstText(card, { "name_remark" });
    if (name.isEmpty())
        name = firstText(card, { "card_name", "name" }, cardTextIn(language, QStringLiteral("account.debitCard")));
    tile.title = (tile.scheme.isEmpty() ? QStringLiteral("VISA") : tile.scheme) + QLatin1Char(' ') + name;
    tile.number = formatCardNumber(firstText(card, { "card_no", "card_number" }));
    tile.balance = firstText(card, { "balance" }, QStringLiteral("0.00"));
    tile.currency = firstText(card, { "currency", "currency_code" }, QStringLiteral("USD"));
    tile.typeId = firstText(card, { "card_type_id" });
    return tile;
}

CardAccountPage::CardAccountPage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
{
    pageBackground(this, QStringLiteral("CardAccountPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const HeaderBand header = headerBand(this, QStringLiteral("cardAccount"));
    title_ = header.title;
    exchange_ = roundButton(QStringLiteral("cardAccount.exchange"), false, header.band, true);
    transfer_ = roundButton(QStringLiteral("cardAccount.transfer"), true, header.band);
    connect(exchange_, &QPushButton::clicked, this, [this] { openExchangePage(); });
    connect(transfer_, &QPushButton::clicked, this, [this] { openCardTransfer(this); });
    header.row->addWidget(exchange_);
    header.row->addWidget(transfer_);
    auto* dots = new QHBoxLayout;
    dots->setContentsMargins(16, 0, 0, 0);
    dots->setSpacing(6);
    for (int i = 0; i < 5; ++i) {
        auto* dot = new QWidget(header.band);
        dot->setFixedSize(6, 6);
        dot->setStyleSheet(palette::sheet(i == 1 ? QStringLiteral("background: @white; border-radius: 3px;")
                                                 : QStringLiteral("background: @whiteAlpha35; border-radius: 3px;")));
        dots->addWidget(dot);
    }
    dots->addStretch();
    header.column->addLayout(dots);
    column->addWidget(header.band);

    const finance::PageBody body = finance::pageBody(
        QStringLiteral("cardAccount"), QStringLiteral("retry"), [this] { loadUserCards(); }, true, this);
    body_ = body.stack;
    errorText_ = body.faces.message;
    retry_ = body.faces.button;
    list_ = body.column;
    list_->setContentsMargins(16, 16, 16, 16);
    list_->setSpacing(12);

    auto* emptyFace = new QWidget(body_);
    auto* emptyLayout = new QVBoxLayout(emptyFace);
    emptyLayout->addStretch();
    emptyLayout->addWidget(textLabel(QStringLiteral("▭"), look::kDisabled, 48, 400, emptyFace), 0, Qt::AlignCenter);
    QLabel* noData = textLabel({}, look::kGrey, 14, 400, emptyFace);
    noData->setObjectName(QStringLiteral("cardAccount.noData"));
    emptyLayout->addWidget(noData, 0, Qt::AlignCenter);
    QPushButton* apply = roundButton(QStringLiteral("cardAccount.apply"), true, emptyFace);
    connect(apply, &QPushButton::clicked, this, [this] { openCardOpenPage(); });
    emptyLayout->addWidget(apply, 0, Qt::AlignCenter);
    emptyLayout->addStretch(2);
    body_->addWidget(emptyFace);

    column->addWidget(body_, 1);

    render();
    loadUserCards();
}

QString CardAccountPage::t(const char* key) const
{
    return cardText(this, QLatin1String(key));
}

bool CardAccountPage::shortcutsShown() const
{
    return !loading_ && cards_.isEmpty();
}

void CardAccountPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuildList();
        render();
    }
}

void CardAccountPage::render()
{
    title_->setText(t("account.title"));
    exchange_->setText(t("account.exchange"));
    transfer_->setText(t("account.transfer"));
    exchange_->setVisible(shortcutsShown());
    transfer_->setVisible(shortcutsShown());
    findChild<QLabel*>(QStringLiteral("cardAccount.noData"))->setText(t("account.noData"));
    findChild<QPushButton*>(QStringLiteral("cardAccount.apply"))->setText(t("account.apply"));
    retry_->setText(t("retry"));
    errorText_->setText(error_.value_or(QString()));
    if (loading_)
        body_->setCurrentIndex(kSpinner);
    else if (!error_ && !cards_.isEmpty())
        body_->setCurrentIndex(kList);
    else if (!error_)
        body_->setCurrentIndex(kEmpty);
    else
        body_->setCurrentIndex(kError);
}

void CardAccountPage::rebuildList()
{
    clearLayout(list_);
    const QString language = finance::languageOf(this);
    for (int i = 0; i < cards_.size(); ++i) {
        const QJsonObject card = cards_.at(i);
        const Tile tile = tileOf(card, language);
        auto* row = new finance::GradientBox({ palette::white }, 16, list_->parentWidget());
        row->setObjectName(QStringLiteral("cardAccount.card%1").arg(i));
        row->setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 14, 14, 14);
        auto* texts = new QVBoxLayout;
        QLabel* title = textLabel(tile.title, look::kNearBlack, 14, 600, row);
        title->setObjectName(QStringLiteral("cardAccount.cardTitle"));
        texts->addWidget(title);
        QLabel* number = textLabel(tile.number, look::kGrey, 13, 400, row);
        number->setObjectName(QStringLiteral("cardAccount.cardNumber"));
        texts->addWidget(number);
        auto* balance = new QHBoxLayout;
        QLabel* amount = textLabel(tile.balance, look::kNearBlack, 22, 700, row);
        amount->setObjectName(QStringLiteral("cardAccount.cardBalance"));
        balance->addWidget(amount);
        balance->addWidget(textLabel(tile.currency, look::kGrey, 12, 400, row), 0, Qt::AlignBottom);
        balance->addStretch();
        texts->addLayout(balance);
        layout->addLayout(texts, 1);
        layout->addWidget(new MiniCardVisual(tile.typeId, tile.scheme, 80, 50, row));
        finance::onTap(row, [this, card] { openMyCardsPage(card); });
        list_->addWidget(row);
    }
    list_->addStretch();
}

QCoro::Task<void> CardAccountPage::loadUserCards()
{
    QPointer<CardAccountPage> self(this);
    loading_ = true;
    error_.reset();
    render();
    const shellapi::ApiReply reply
        = co_await callWithToken(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserCardList(); });
    if (!self)
        co_return;
    if (!reply.ok) {
        error_ = t("networkError") + QStringLiteral(": ") + reply.error;
    } else if (!finance::isSuccess(reply.body)) {
        // A refused list is not "no cards": it is told, with its retry.
        error_ = replyMessage(reply.body, shell::S(this).loadFailed());
    } else {
        const QJsonValue data = reply.body.value(QLatin1String("data"));
        cards_.clear();
        if (finance::isSuccess(reply.body) && data.isArray())
            for (const QJsonValue& card : data.toArray())
                cards_ << card.toObject();
        rebuildList();
    }
    loading_ = false;
    render();
}

QCoro::Task<void> CardAccountPage::openMyCardsPage(QJsonObject card)
{
    QPointer<CardAccountPage> self(this);
    QWidget* page = engine_.run([card] { return static_cast<QWidget*>(new MyCardsPage(card)); });
    co_await shell::pushAndWait(kit::CustomPop::nearestNavigator(this), page);
    if (self)
        co_await self->loadUserCards();
}

QCoro::Task<void> CardAccountPage::openCardOpenPage()
{
    QPointer<CardAccountPage> self(this);
    QWidget* page = engine_.run([] { return static_cast<QWidget*>(new CardOpenPage(std::nullopt)); });
    const QVariant result = co_await shell::pushAndWait(kit::CustomPop::nearestNavigator(this), page);
    if (self && result == QVariant(true))
        co_await self->loadUserCards();
}

QCoro::Task<void> CardAccountPage::openExchangePage()
{
    QWidget* page = engine_.run([] { return static_cast<QWidget*>(new ExchangePage()); });
    co_await shell::pushAndWait(kit::CustomPop::nearestNavigator(this), page);
}

} // namespace cards
