#include "VoiceRoomRecharge.h"

#include "VoiceRoomGiftSending.h"
#include "VoiceRoomPageState.h"
#include "VoiceRoomSheet.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QLabel* labelStylesheet(const QString& content, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(content, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(palette::sheet(style));
    return l;
}

} // namespace

VoiceRoomRechargePanel::VoiceRoomRechargePanel(VoiceRoomPageState* page, RechargeConfig config, QWidget* parent)
    : QWidget(parent)
    , page_(page)
    , config_(std::move(config))
{
    setObjectName(QStringLiteral("voiceRoomRecharge.panel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomRecharge\\.panel { background: @voiceRoomB.panel; border-top-left-radius: 18px; "
                       "border-top-right-radius: 18px; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 20);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(voiceRoomSheetCloseButton(this, QStringLiteral("voiceRoomRecharge.close")));
    column->addLayout(top);

    auto* title
        = labelStylesheet(config_.title, QStringLiteral("color: @white; font-size: 20px; font-weight: bold;"), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    if (!config_.subtitle.isEmpty()) {
        auto* subtitle
            = labelStylesheet(config_.subtitle, QStringLiteral("color: @whiteAlpha50; font-size: 12px;"), this);
        subtitle->setAlignment(Qt::AlignCenter);
        column->addWidget(subtitle);
    }

    // Balance card.
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("voiceRoomRecharge.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomRecharge\\.card { border: 1px solid @voiceRoomB.coinGold; border-radius: 14px; "
                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @voiceRoomB.amberTint, stop:1 "
                       "@voiceRoomB.errorTint); }")));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 12, 14, 12);
    cardRow->addWidget(
        labelStylesheet(QStringLiteral("🪙"), QStringLiteral("font-size: 30px; background: transparent;"), card));
    auto* cardText = new QVBoxLayout;
    cardText->addWidget(labelStylesheet(shell::S().text(QStringLiteral("voiceroom.b.currentBalance")),
        QStringLiteral("color: @whiteAlpha75; font-size: 12px; background: transparent;"), card));
    balance_ = labelStylesheet(QString(), QString(), card);
    balance_->setObjectName(QStringLiteral("voiceRoomRecharge.balance"));
    cardText->addWidget(balance_);
    cardRow->addLayout(cardText, 1);
    column->addWidget(card);

    // Daily card.
    auto* daily = new QWidget(this);
    daily->setObjectName(QStringLiteral("voiceRoomRecharge.daily"));
    daily->setAttribute(Qt::WA_StyledBackground);
    daily->setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomRecharge\\.daily { background: @whiteAlpha11; border-radius: 14px; }")));
    auto* dailyColumn = new QVBoxLayout(daily);
    dailyColumn->setContentsMargins(14, 12, 14, 12);
    auto* grantRow = new QHBoxLayout;
    grantRow->addWidget(labelStylesheet(shell::S().text(QStringLiteral("voiceroom.b.dailyBonus")),
        QStringLiteral("color: @white; font-size: 11px; border-radius: 6px; padding: 2px 6px; background: "
                       "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @voiceRoomB.pink, stop:1 @voiceRoomB.amber);"),
        daily));
    grantRow->addWidget(labelStylesheet(QStringLiteral("+%1 %2").arg(config_.amount).arg(config_.coinLabel),
        QStringLiteral("color: @voiceRoomB.balanceGold; font-size: 20px; font-weight: bold; background: transparent;"),
        daily));
    grantRow->addStretch(1);
    grantRow->addWidget(labelStylesheet(
        config_.limitHint, QStringLiteral("color: @whiteAlpha50; font-size: 11px; background: transparent;"), daily));
    dailyColumn->addLayout(grantRow);
    auto* description = labelStylesheet(
        config_.description, QStringLiteral("color: @whiteAlpha59; font-size: 12px; background: transparent;"), daily);
    description->setWordWrap(true);
    dailyColumn->addWidget(description);
    error_ = labelStylesheet(QString(),
        QStringLiteral("color: @voiceRoomB.shortRed; background: @voiceRoomB.errorTint; border: 1px solid "
                       "@voiceRoomB.errorBorder; border-radius: 8px; padding: 6px 8px; font-size: 12px;"),
        daily);
    error_->setObjectName(QStringLiteral("voiceRoomRecharge.error"));
    error_->setWordWrap(true);
    error_->hide();
    dailyColumn->addWidget(error_);
    claim_ = new QPushButton(daily);
    claim_->setObjectName(QStringLiteral("voiceRoomRecharge.claim"));
    claim_->setFixedHeight(42);
    connect(claim_, &QPushButton::clicked, this, [this] { claim(); });
    dailyColumn->addWidget(claim_);
    column->addWidget(daily);

    if (!config_.paymentDisabledHint.isEmpty()) {
        auto* footer = labelStylesheet(QStringLiteral("🔒 ") + config_.paymentDisabledHint,
            QStringLiteral("color: @whiteAlpha50; font-size: 11px;"), this);
        footer->setAlignment(Qt::AlignCenter);
        column->addWidget(footer);
    }

    errorTimer_.setCallback([this] {
        error_->clear();
        error_->hide();
    });
    if (page) {
        page->_myCoins.addListener([self = QPointer(this)](const qint64&) {
            if (self)
                self->refresh();
        });
        page->_dailyClaimable.addListener([self = QPointer(this)](const bool&) {
            if (self)
                self->refresh();
        });
    }
    refresh();
}

void VoiceRoomRechargePanel::refresh()
{
    const qint64 coins = page_ ? page_->_myCoins.value() : -1;
    if (coins < 0) {
        balance_->setText(shell::S().text(QStringLiteral("voiceroom.b.balanceFailed")));
        balance_->setStyleSheet(palette::sheet(QStringLiteral(
            "color: @voiceRoomB.shortRed; font-size: 24px; font-weight: 900; background: transparent;")));
    } else {
        balance_->setText(formatCoinsBig(coins) + QLatin1Char(' ') + config_.coinLabel);
        balance_->setStyleSheet(palette::sheet(QStringLiteral(
            "color: @voiceRoomB.balanceGold; font-size: 24px; font-weight: 900; background: transparent;")));
    }
    const bool claimable = page_ && page_->_dailyClaimable.value();
    claim_->setEnabled(claimable && !claiming_);
    claim_->setText(claiming_ ? QString() : claimable ? config_.claimButton : config_.claimedButton);
    claim_->setStyleSheet(palette::sheet(claimable && !claiming_
            ? QStringLiteral(
                  "QPushButton { color: @voiceRoomB.panel; font-weight: bold; font-size: 15px; border: none; "
                  "border-radius: 21px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                  "stop:0 @voiceRoomB.coinGold, stop:1 @voiceRoomB.amber); }")
            : QStringLiteral("QPushButton { color: @whiteAlpha50; font-size: 15px; border: none; border-radius: 21px; "
                             "background: @whiteAlpha11; }")));
}

void VoiceRoomRechargePanel::showError(const QString& text)
{
    error_->setText(text);
    error_->show();
    errorTimer_.start(kErrorMs, false);
}

QCoro::Task<void> VoiceRoomRechargePanel::claim()
{
    if (claiming_ || !page_)
        co_return;
    QPointer<VoiceRoomRechargePanel> self(this);
    claiming_ = true;
    refresh();
    const std::optional<QString> failure = co_await claimDailyCoins(page_);
    if (!self)
        co_return;
    claiming_ = false;
    refresh();
    if (failure)
        showError(*failure);
}

QCoro::Task<void> openVoiceRoomRecharge(QPointer<VoiceRoomPageState> page, QPointer<QWidget> context)
{
    const RechargeConfig config = co_await loadRecharge(page);
    if (!page || !page->mounted() || !context)
        co_return;
    showVoiceRoomSheet(context, new VoiceRoomRechargePanel(page, config));
}

} // namespace voiceroom
