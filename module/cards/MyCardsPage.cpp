#include "cards/MyCardsPage.h"

#include "api/TolvanaApiService.h"
#include "cards/CardCvvSheet.h"
#include "cards/CardFace.h"
#include "cards/CardHooks.h"
#include "cards/CardListLoader.h"
#include "cards/CardPageParts.h"
#include "cards/CardRemarkSheet.h"
#include "cards/CardStatementView.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/ElidedLabel.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/RootApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cards {
namespace {

namespace look = finance::look;
using finance::textLabel;

const QString kTag = QStringLiteral("【我的卡片】");

} // namespace

MyCardsPage::Values MyCardsPage::valuesOf(const QJsonObject& card, const QString& language)
{
    Values v;
    v.id = CardListLoader::cardId(card);
    v.brand = firstText(card, { "card_scheme", "organization" }).toUpper();
    v.balance = firstText(card, { "balance" }, QStringLiteral("0.00"));
    v.currency = firstText(card, { "currency", "currency_code" }, QStringLiteral("USD"));
    const QString remark = firstText(card, { "name_remark" });
    if (!remark.isEmpty())
        v.label = remark;
    else if (!v.brand.isEmpty())
        v.label = v.brand + QLatin1Char(' ') + cardTextIn(language, QStringLiteral("my.cardSuffix"));
    else
        v.label = cardTextIn(language, QStringLiteral("my.debitCard"));
    v.number = firstText(card, { "card_no", "card_number" });
    v.holder = firstText(card, { "holder_name" }, QStringLiteral("CARD HOLDER"));
    v.typeId = firstText(card, { "card_type_id" });
    v.topUpAllowed = flagOf(card, "enable_recharge", true);
    v.withdrawAllowed = flagOf(card, "enable_withdraw", false);
    v.remark = firstText(card, { "name_remark", "remark" });
    v.txFee = firstText(card, { "transaction_fee" }, QStringLiteral("0.00"));
    v.monthLimit = firstText(card, { "month_quota" }, cardTextIn(language, QStringLiteral("my.unlimited")))
        + QLatin1Char(' ') + firstText(card, { "currency", "fiat_currency" }, QStringLiteral("USD"));
    v.topUpFee = firstText(card, { "recharge_fee", "recharge_fee_rate" }, QStringLiteral("0.00"));
    v.withdrawFee = firstText(card, { "withdraw_fee", "withdraw_fee_rate" }, QStringLiteral("0.00"));
    return v;
}

MyCardsPage::MyCardsPage(QJsonObject card, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
    , input_(std::move(card))
{
    pageBackground(this, QStringLiteral("MyCardsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const HeaderBand header = headerBand(this, QStringLiteral("myCards"));
    header.title->setText(t("my.title"));
    column->addWidget(header.band);
    body_ = new QStackedWidget(this);
    // Waiting for the cards; before any card arrived: why there is none, and a new try.
    const finance::LoadFaces faces
        = finance::loadFaces(QStringLiteral("myCards"), QStringLiteral("retry"), look::kBlue, [this] {
              body_->setCurrentIndex(0);
              loadUserCards();
          });
    body_->addWidget(faces.spinner);
    noCards_ = faces.message;
    faces.button->setText(t("retry"));
    pager_ = new QStackedWidget(body_);
    pager_->setObjectName(QStringLiteral("myCards.pager"));
    body_->addWidget(pager_);
    body_->addWidget(faces.error);
    column->addWidget(body_, 1);
    loadUserCards();
}

QString MyCardsPage::t(const char* key) const
{
    return cardText(this, QLatin1String(key));
}

CardStatementView* MyCardsPage::statementOf(int index) const
{
    return index >= 0 && index < statements_.size() ? statements_.at(index) : nullptr;
}

QWidget* MyCardsPage::cardPage(int index) const
{
    return index >= 0 && index < pager_->count() ? pager_->widget(index) : nullptr;
}

QCoro::Task<void> MyCardsPage::loadUserCards()
{
    QPointer<MyCardsPage> self(this);
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return;
    const QString token
        = engine_ ? engine_.run([] { return shellapi::TolvanaApiService::instance().token(); }) : QString();
    Log::info(kTag + QStringLiteral("token ") + CardListLoader::shortTokenHash(token));
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [](shellapi::TolvanaApiService& api) { return api.getUserCardList(); });
    if (!self)
        co_return;
    if (!reply.ok) {
        Log::warn(kTag + QStringLiteral("加载卡片列表失败: ") + reply.error);
        showNoCards(t("networkError") + QStringLiteral(": ") + reply.error);
        co_return;
    }
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    if (!finance::isSuccess(reply.body) || data.isUndefined()) {
        showNoCards(replyMessage(reply.body, t("account.noData")));
        co_return;
    }
    const auto records = CardListLoader::cardRecords(data);
    if (!records) {
        Log::warn(kTag + QStringLiteral("加载卡片列表失败: data is no list"));
        showNoCards(t("account.noData"));
        co_return;
    }
    for (const QJsonObject& card : *records)
        Log::info(kTag
            + QStringLiteral("%1 id=%2 no=%3")
                .arg(card.value(QLatin1String("_index")).toInt())
                .arg(CardListLoader::cardId(card), CardListLoader::maskedNumber(firstText(card, { "card_no" }))));
    if (records->isEmpty()) {
        showNoCards(t("account.noData"));
        co_return;
    }
    // A reload (after a top-up or a remark) stays on the card on show; the
    // first load shows the card the page was opened with.
    const QJsonObject wanted = loaded_ && currentIndex_ < cards_.size() ? cards_.at(currentIndex_) : input_;
    cards_ = *records;
    currentIndex_ = CardListLoader::targetIndex(cards_, wanted);
    loaded_ = true;
    rebuildPager();
}

void MyCardsPage::showNoCards(const QString& why)
{
    // Once cards were shown, a failed reload leaves them as they are.
    if (loaded_)
        return;
    noCards_->setText(why);
    body_->setCurrentIndex(2);
}

void MyCardsPage::rebuildPager()
{
    statements_.clear();
    while (pager_->count() > 0) {
        QWidget* old = pager_->widget(0);
        pager_->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    for (int i = 0; i < cards_.size(); ++i)
        pager_->addWidget(buildCardPage(i));
    pager_->setCurrentIndex(currentIndex_);
    body_->setCurrentIndex(1);
}

QWidget* MyCardsPage::buildCardPage(int index)
{
    const QString language = finance::languageOf(this);
    const Values v = valuesOf(cards_.at(index), language);
    auto* scroll = new QScrollArea(pager_);
    scroll->setObjectName(QStringLiteral("myCards.page%1").arg(index));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 16 + kit::ScreenMetrics::of(this).bottomInset);
    column->setSpacing(12);

    auto* item = new QWidget(content);
    item->setObjectName(QStringLiteral("myCards.cardItem"));
    item->installEventFilter(this);
    auto* itemColumn = new QVBoxLayout(item);
    itemColumn->setContentsMargins(20, 0, 20, 0);
    itemColumn->addWidget(new CardVisual({ v.typeId, v.brand, v.number, v.holder, 16, true, 200 }, item));
    auto* line = new QHBoxLayout;
    // The card's name may be a remark of any length: it gives way to the
    // balance and is cut at its end, never widening the page.
    auto* label = new kit::ElidedLabel(v.label, item);
    finance::styleLabel(label, look::kText, 14, 600);
    label->setObjectName(QStringLiteral("myCards.label"));
    line->addWidget(label, 1);
    QLabel* balance = textLabel(v.balance, look::kNearBlack, 24, 700, item);
    balance->setObjectName(QStringLiteral("myCards.balance"));
    line->addWidget(balance);
    line->addWidget(textLabel(v.currency, look::kGrey, 13, 400, item), 0, Qt::AlignBottom);
    itemColumn->addLayout(line);
    column->addWidget(item);

    if (cards_.size() >= 2) {
        auto* dots = new QHBoxLayout;
        dots->addStretch();
        for (int i = 0; i < cards_.size(); ++i) {
            auto* dot = new QPushButton(content);
            dot->setObjectName(QStringLiteral("myCards.dot%1").arg(i));
            dot->setFixedSize(i == index ? 18 : 8, 8);
            dot->setCursor(Qt::PointingHandCursor);
            dot->setStyleSheet(palette::sheet(i == index
                    ? QStringLiteral(
                          "QPushButton { background: @finance.lightBlue; border: none; border-radius: 4px; }")
                    : QStringLiteral(
                          "QPushButton { background: @finance.disabled; border: none; border-radius: 4px; }")));
            connect(dot, &QPushButton::clicked, this, [this, i] { onCardChanged(i); });
            dots->addWidget(dot);
        }
        dots->addStretch();
        column->addLayout(dots);
    }

    auto* actions = new finance::GradientBox({ palette::white }, 16, content);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(8, 12, 8, 12);
    const struct {
        const char* name;
        const char* key;
        const char* glyph;
    } entries[] = { { "topUp", "my.topUp", "+" }, { "withdraw", "my.withdraw", "↑" }, { "cvv", "my.cvv", "✱" },
        { "remark", "my.remark", "✎" }, { "benefits", "my.benefits", "★" } };
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            auto* rule = new QWidget(actions);
            rule->setFixedSize(1, 28);
            rule->setStyleSheet(palette::sheet(QStringLiteral("background: @finance.border;")));
            actionRow->addWidget(rule);
        }
        auto* button = new QPushButton(
            QString::fromUtf8(entries[i].glyph) + QLatin1Char('\n') + cardText(this, QLatin1String(entries[i].key)),
            actions);
        button->setObjectName(QStringLiteral("myCards.") + QLatin1String(entries[i].name));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { border: none; color: @finance.text; font-size: 12px; padding: 4px; }")));
        actionRow->addWidget(button, 1);
        const QString which = QLatin1String(entries[i].name);
        connect(button, &QPushButton::clicked, this, [this, which] {
            if (which == QLatin1String("topUp"))
                openRecharge();
            else if (which == QLatin1String("withdraw"))
                showWithdrawDialog();
            else if (which == QLatin1String("cvv"))
                showCvvVerifyDialog();
            else if (which == QLatin1String("remark"))
                showRemarkDialog();
            else
                showBenefitsDialog();
        });
    }
    auto* actionsWrap = new QHBoxLayout;
    actionsWrap->setContentsMargins(16, 0, 16, 0);
    actionsWrap->addWidget(actions);
    column->addLayout(actionsWrap);

    auto* statementCard = new finance::GradientBox({ palette::white }, 16, content);
    auto* statementLayout = new QVBoxLayout(statementCard);
    statementLayout->setContentsMargins(0, 8, 0, 8);
    statements_ << new CardStatementView(v.id, language, index == currentIndex_, statementCard);
    statementLayout->addWidget(statements_.last());
    auto* statementWrap = new QHBoxLayout;
    statementWrap->setContentsMargins(16, 0, 16, 0);
    statementWrap->addWidget(statementCard);
    column->addLayout(statementWrap);
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

void MyCardsPage::onCardChanged(int index)
{
    if (index < 0 || index >= cards_.size() || index == currentIndex_)
        return;
    const int previous = currentIndex_;
    currentIndex_ = index;
    pager_->setCurrentIndex(index);
    if (CardStatementView* old = statementOf(previous))
        old->setActive(false);
    if (CardStatementView* now = statementOf(index))
        now->setActive(true);
}

bool MyCardsPage::eventFilter(QObject* watched, QEvent* event)
{
    // A horizontal swipe over the card face turns the pager by one card.
    if (event->type() == QEvent::MouseButtonPress) {
        pressX_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const int dx = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x() - pressX_;
        if (dx <= -40)
            onCardChanged(currentIndex_ + 1);
        else if (dx >= 40)
            onCardChanged(currentIndex_ - 1);
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> MyCardsPage::openRecharge()
{
    if (cards_.isEmpty())
        co_return;
    QPointer<MyCardsPage> self(this);
    const QJsonObject card = cards_.at(currentIndex_);
    if (!flagOf(card, "enable_recharge", true)) {
        finance::showSnack(this, t("my.topUpNo"), 2000);
        co_return;
    }
    const bool toppedUp = co_await openCardRecharge(this, card);
    if (self && toppedUp)
        co_await self->loadUserCards();
}

void MyCardsPage::showWithdrawDialog()
{
    if (cards_.isEmpty())
        return;
    const bool allowed = flagOf(cards_.at(currentIndex_), "enable_withdraw", false);
    finance::showSnack(this, t(allowed ? "my.withdrawSoon" : "my.withdrawNo"), 2000);
}

QCoro::Task<void> MyCardsPage::showCvvVerifyDialog()
{
    if (cards_.isEmpty())
        co_return;
    QPointer<MyCardsPage> self(this);
    auto* sheet = new CardCvvSheet(CardListLoader::cardId(cards_.at(currentIndex_)), this);
    const QVariant data = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), sheet, true, 0);
    if (!self || !data.isValid())
        co_return;
    co_await self->showCardSecurityInfo(data.toMap());
}

QCoro::Task<void> MyCardsPage::showCardSecurityInfo(QVariantMap data)
{
    auto* dialog = new CardDialog(QStringLiteral("security"), 330);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(textLabel(t("my.securityTitle"), look::kNearBlack, 17, 700, dialog), 0, Qt::AlignHCenter);
    const auto textOf = [&data](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const QVariant value = data.value(QLatin1String(key));
            if (value.isValid() && !value.isNull())
                return value.toString();
        }
        return QString();
    };
    const QString rows[3][2] = { { t("my.cardNo"), CardFace::formatCardNumber(textOf({ "card_no" })) },
        { t("my.expiry"), textOf({ "valid_period", "expiry" }) }, { t("my.cvvCode"), textOf({ "cvv" }) } };
    const QString copied = t("my.copied");
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        line->addWidget(textLabel(rows[i][0], look::kGrey, 13, 400, dialog));
        line->addStretch();
        QLabel* value = textLabel(rows[i][1], look::kNearBlack, 15, 600, dialog);
        value->setObjectName(QStringLiteral("security.value%1").arg(i));
        line->addWidget(value);
        auto* copy = new QPushButton(QStringLiteral("❐"), dialog);
        copy->setObjectName(QStringLiteral("security.copy%1").arg(i));
        copy->setFlat(true);
        copy->setCursor(Qt::PointingHandCursor);
        copy->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { border: none; color: @finance.lightBlue; font-size: 16px; }")));
        const QString shown = rows[i][1];
        connect(copy, &QPushButton::clicked, dialog, [dialog, shown, copied] {
            QGuiApplication::clipboard()->setText(QString(shown).remove(QLatin1Char(' ')));
            finance::showSnack(dialog, copied, 2000);
        });
        line->addWidget(copy);
        column->addLayout(line);
    }
    QPushButton* confirm = roundButton(QStringLiteral("security.confirm"), true, dialog);
    confirm->setText(t("my.confirm"));
    connect(confirm, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog); });
    column->addWidget(confirm);
    data.clear();
    co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), dialog, false, 0);
}

QCoro::Task<void> MyCardsPage::showRemarkDialog()
{
    if (cards_.isEmpty())
        co_return;
    QPointer<MyCardsPage> self(this);
    const Values v = valuesOf(cards_.at(currentIndex_), finance::languageOf(this));
    auto* sheet = new CardRemarkSheet(v.id, v.remark, this);
    const QVariant saved = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), sheet, true, 0);
    if (!self || saved != QVariant(true))
        co_return;
    finance::showSnack(self, t("my.remarkSaved"), 2000);
    co_await self->loadUserCards();
}

QCoro::Task<void> MyCardsPage::showBenefitsDialog()
{
    if (cards_.isEmpty())
        co_return;
    const Values v = valuesOf(cards_.at(currentIndex_), finance::languageOf(this));
    auto* dialog = new CardDialog(QStringLiteral("benefits"), 330);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(textLabel(t("my.benefitsTitle"), look::kNearBlack, 17, 700, dialog), 0, Qt::AlignHCenter);
    const QString items[4][3] = { { "benefits.txFee", t("my.txFee"), v.txFee + QStringLiteral(" %") },
        { "benefits.monthLimit", t("my.monthLimit"), v.monthLimit },
        { "benefits.topUpFee", t("my.topUpFee"), v.topUpFee + QStringLiteral(" %") },
        { "benefits.withdrawFee", t("my.withdrawFee"), v.withdrawFee + QStringLiteral(" %") } };
    for (int row = 0; row < 2; ++row) {
        auto* line = new QHBoxLayout;
        for (int col = 0; col < 2; ++col) {
            const QString* item = items[row * 2 + col];
            auto* cell = new QVBoxLayout;
            QLabel* value = textLabel(item[2], look::kLightBlue, 16, 700, dialog);
            value->setObjectName(item[0]);
            cell->addWidget(value, 0, Qt::AlignHCenter);
            cell->addWidget(textLabel(item[1], look::kGrey, 12, 400, dialog), 0, Qt::AlignHCenter);
            line->addLayout(cell, 1);
        }
        column->addLayout(line);
    }
    QPushButton* confirm = roundButton(QStringLiteral("benefits.confirm"), true, dialog);
    confirm->setText(t("my.confirm"));
    connect(confirm, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog); });
    column->addWidget(confirm);
    co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), dialog, false, 0);
}

} // namespace cards
