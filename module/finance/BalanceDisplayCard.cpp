#include "finance/BalanceDisplayCard.h"

#include "finance/BalanceVisibilityService.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace finance {
namespace {

QPushButton* accountsButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { color: @white; background: @whiteAlpha16; border: none;"
                                      " border-radius: 12px; padding: 4px 10px; font-size: 13px; }")));
    return button;
}

} // namespace

BalanceDisplayCard::BalanceDisplayCard(QString balanceText, bool isLoading, std::function<void()> onAccountsTap,
    std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
    , balanceText_(std::move(balanceText))
    , isLoading_(isLoading)
    , onAccountsTap_(std::move(onAccountsTap))
    , onRefresh_(std::move(onRefresh))
{
    setObjectName(QStringLiteral("balanceCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 0);
    faces_ = new QStackedWidget(this);
    outer->addWidget(faces_);

    auto* normal = new GradientBox({ palette::whiteAlpha18 }, 20, faces_);
    normal->setBorder(palette::whiteAlpha27);
    auto* column = new QVBoxLayout(normal);
    column->setContentsMargins(18, 16, 18, 18);
    auto* top = new QHBoxLayout;
    // The card's texts run over lines rather than widen it in a longer language.
    quickView_ = textLabel({}, palette::whiteAlpha86, 14, 400, normal);
    quickView_->setWordWrap(true);
    accounts_ = accountsButton(QStringLiteral("balanceCard.accounts"), normal);
    connect(accounts_, &QPushButton::clicked, this, [this] { onAccountsTap_(); });
    top->addWidget(quickView_, 1);
    top->addWidget(accounts_);
    column->addLayout(top);

    amountRow_ = new QWidget(normal);
    amountRow_->setObjectName(QStringLiteral("balanceCard.amountRow"));
    amountRow_->setMinimumHeight(44);
    auto* row = new QHBoxLayout(amountRow_);
    row->setContentsMargins(0, 8, 0, 0);
    amount_ = textLabel({}, palette::white, 32, 700, amountRow_);
    amount_->setObjectName(QStringLiteral("balanceCard.amount"));
    amount_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    amount_->setMinimumWidth(0);
    usd_ = textLabel(QStringLiteral("USD"), palette::whiteAlpha78, 15, 500, amountRow_);
    usd_->setObjectName(QStringLiteral("balanceCard.usd"));
    shimmerBlock_ = new GradientBox({ palette::white }, 8, amountRow_);
    shimmerBlock_->setObjectName(QStringLiteral("balanceCard.shimmer"));
    shimmerBlock_->setFixedSize(120, 32);
    shimmerEffect_ = new QGraphicsOpacityEffect(shimmerBlock_);
    shimmerBlock_->setGraphicsEffect(shimmerEffect_);
    spinner_ = new Spinner(18, palette::white, amountRow_);
    spinner_->setObjectName(QStringLiteral("balanceCard.spinner"));
    eye_ = new QPushButton(amountRow_);
    eye_->setObjectName(QStringLiteral("balanceCard.eye"));
    eye_->setCursor(Qt::PointingHandCursor);
    eye_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { color: @white; border: none; font-size: 18px; background: transparent; }")));
    connect(eye_, &QPushButton::clicked, this, [this] { toggleBalanceVisibility(); });
    row->addWidget(shimmerBlock_);
    row->addWidget(amount_);
    row->addWidget(usd_, 0, Qt::AlignBottom);
    row->addSpacing(8);
    row->addWidget(spinner_);
    row->addWidget(eye_);
    row->addStretch(1);
    onTap(amountRow_, [this] {
        if (!isLoading_ && onRefresh_)
            onRefresh_();
    });
    column->addWidget(amountRow_);
    faces_->addWidget(normal);

    auto* collapsedCard = new GradientBox({ palette::whiteAlpha18 }, 20, faces_);
    collapsedCard->setObjectName(QStringLiteral("balanceCard.collapsed"));
    auto* collapsedRow = new QHBoxLayout(collapsedCard);
    collapsedRow->setContentsMargins(18, 16, 18, 16);
    collapsedRow->addWidget(textLabel(QStringLiteral("👛"), palette::white, 26, 400, collapsedCard));
    auto* collapsedTexts = new QVBoxLayout;
    hiddenTitle_ = textLabel({}, palette::white, 16, 700, collapsedCard);
    hiddenHint_ = textLabel({}, palette::whiteAlpha78, 12, 400, collapsedCard);
    hiddenTitle_->setWordWrap(true);
    hiddenHint_->setWordWrap(true);
    collapsedTexts->addWidget(hiddenTitle_);
    collapsedTexts->addWidget(hiddenHint_);
    collapsedRow->addLayout(collapsedTexts, 1);
    collapsedAccounts_ = accountsButton(QStringLiteral("balanceCard.collapsedAccounts"), collapsedCard);
    connect(collapsedAccounts_, &QPushButton::clicked, this, [this] { onAccountsTap_(); });
    collapsedRow->addWidget(collapsedAccounts_);
    faces_->addWidget(collapsedCard);

    // 900 ms forward and 900 ms back for the card's whole life, eased, onto 0.25 to 0.7.
    shimmer_.setStartValue(0.0);
    shimmer_.setKeyValueAt(0.5, 1.0);
    shimmer_.setEndValue(0.0);
    shimmer_.setDuration(1800);
    shimmer_.setLoopCount(-1);
    connect(&shimmer_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shimmerEffect_->setOpacity(
            0.25 + 0.45 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(value.toDouble()));
    });
    shimmer_.start();

    render();
    loadSettings();
}

bool BalanceDisplayCard::collapsed() const
{
    return !visibility_.cardVisible && !visibility_.fiatVisible && !visibility_.usdtVisible && !visibility_.kwoVisible;
}

double BalanceDisplayCard::shimmerOpacity() const
{
    return shimmerEffect_->opacity();
}

void BalanceDisplayCard::update(const QString& balanceText, bool isLoading)
{
    balanceText_ = balanceText;
    isLoading_ = isLoading;
    render();
}

void BalanceDisplayCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void BalanceDisplayCard::render()
{
    const shell::AppStrings s = shell::S(this);
    quickView_->setText(s.quickViewBalance());
    accounts_->setText(s.selectAccount() + QStringLiteral(" ›"));
    collapsedAccounts_->setText(s.selectAccount() + QStringLiteral(" ›"));
    hiddenTitle_->setText(s.accountHidden());
    hiddenHint_->setText(s.clickToManageAccount());
    faces_->setCurrentIndex(collapsed() ? 1 : 0);
    shimmerBlock_->setVisible(isLoading_);
    spinner_->setVisible(isLoading_);
    amount_->setVisible(!isLoading_);
    usd_->setVisible(!isLoading_);
    eye_->setVisible(!isLoading_);
    amount_->setText(balanceVisible_ ? balanceText_ : QStringLiteral("****"));
    eye_->setText(balanceVisible_ ? QStringLiteral("👁") : QStringLiteral("🙈"));
    eye_->setToolTip(balanceVisible_ ? QStringLiteral("visible") : QStringLiteral("hidden"));
}

QCoro::Task<void> BalanceDisplayCard::loadSettings()
{
    if (settingsLoading_ || !engine_)
        co_return;
    settingsLoading_ = true;
    QPointer<BalanceDisplayCard> self(this);
    const shell::EngineRef engine = engine_;
    const bool visible = co_await engine.run([] { return BalanceVisibilityService::instance().isBalanceVisible(); });
    if (!self || !engine)
        co_return;
    const AccountVisibilitySettings settings
        = co_await engine.run([] { return BalanceVisibilityService::instance().getSettings(); });
    if (!self)
        co_return;
    if (visible != balanceVisible_ || !(settings == visibility_)) {
        balanceVisible_ = visible;
        visibility_ = settings;
        render();
    }
    settingsLoading_ = false;
}

QCoro::Task<void> BalanceDisplayCard::toggleBalanceVisibility()
{
    balanceVisible_ = !balanceVisible_;
    render();
    if (!engine_)
        co_return;
    const bool visible = balanceVisible_;
    co_await engine_.run([visible] { return BalanceVisibilityService::instance().setBalanceVisible(visible); });
}

} // namespace finance
