#include "OnboardingPage.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace shell {
namespace {

namespace Dark = palette::launch;
using kit::FontSize;

QPixmap iconTile(const OnboardingItem& item, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size, size);
    fill.setColorAt(0, item.gradient.value(0));
    fill.setColorAt(1, item.gradient.value(1));
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), kit::Radius::tile, kit::Radius::tile);
    painter.fillPath(tile, fill);
    QLinearGradient gloss(0, 0, size, size);
    gloss.setColorAt(0, Dark::gloss);
    gloss.setColorAt(1, Dark::glossEnd);
    painter.fillPath(tile, gloss);
    QFont font = painter.font();
    font.setPixelSize(size / 2);
    painter.setFont(font);
    painter.setPen(Dark::text);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, item.icon);
    return pixmap;
}

// The icon tile, scaled about its centre: 0.8 off the current page, growing
// to 1.0 with an elastic curve when its page becomes current.
class IconTile : public QWidget {
public:
    IconTile(const QPixmap& tile, int index, QWidget* parent)
        : QWidget(parent)
        , tile_(tile)
    {
        setObjectName(QStringLiteral("onboarding.tile%1").arg(index));
        setFixedSize(tile.size() + QSize(40, 40));
    }
    void setScale(double scale)
    {
        scale_ = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale_, scale_);
        painter.drawPixmap(QPointF(-tile_.width() / 2.0, -tile_.height() / 2.0), tile_);
    }

private:
    QPixmap tile_;
    double scale_ = 0.8;
};

// One slide; its three texts are appended to `texts` (title, subtitle, description).
QWidget* slide(const OnboardingItem& item, int index, QList<QLabel*>* texts, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 0, 32, 0);
    column->addStretch();
    column->addWidget(new IconTile(iconTile(item, 140), index, page), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto* title = kit::plainLabel(kit::textStyle(Dark::text, FontSize::largeTitle, 700), page, Qt::AlignCenter);
    title->setObjectName(QStringLiteral("onboarding.title%1").arg(index));
    column->addWidget(title);
    auto* subtitle
        = kit::plainLabel(kit::textStyle(item.gradient.value(0), FontSize::headline, 500), page, Qt::AlignCenter);
    column->addWidget(subtitle);
    column->addSpacing(20);
    auto* description
        = kit::plainLabel(kit::textStyle(Dark::textMuted, FontSize::callout) + QStringLiteral(" line-height: 160%;"),
            page, Qt::AlignCenter);
    column->addWidget(description);
    column->addStretch();
    *texts << title << subtitle << description;
    return page;
}

} // namespace

QList<OnboardingItem> OnboardingPage::items(const AppStrings& s)
{
    return {
        { QStringLiteral("$"), s.onboardingWalletTitle(), QStringLiteral("Multi-Currency Wallet"),
            s.onboardingWalletText(), { Dark::brandBlue, Dark::brandNavy } },
        { QStringLiteral("⇄"), s.onboardingExchangeTitle(), QStringLiteral("Instant Exchange"),
            s.onboardingExchangeText(), { Dark::brandSky, Dark::brandBlue } },
        { QStringLiteral("✓"), s.onboardingSecurityTitle(), QStringLiteral("Bank-Level Security"),
            s.onboardingSecurityText(), { Dark::emerald, Dark::emeraldDeep } },
        { QStringLiteral("◎"), s.onboardingTransferTitle(), QStringLiteral("Global Transfers"),
            s.onboardingTransferText(), { Dark::blue, Dark::blueDeep } },
    };
}

OnboardingPage::OnboardingPage(std::function<void()> onComplete, std::function<void()> onSkip, QWidget* parent)
    : TranslatedPage(parent)
    , onComplete_(std::move(onComplete))
    , onSkip_(std::move(onSkip))
    , items_(items(S(parent)))
{
    setObjectName(QStringLiteral("onboarding"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 54, 20, 0);
    // The bottom controls stay above the home indicator.
    RootApp::keepAboveBottomInset(this, 24);

    auto* header = new QHBoxLayout();
    auto* logo = new QLabel(this);
    logo->setPixmap(Brand::logo(32));
    header->addWidget(logo);
    auto* name = new QLabel(QStringLiteral("Tolvana"), this);
    name->setStyleSheet(kit::textStyle(Dark::text, FontSize::title3, 700));
    header->addWidget(name);
    header->addStretch();
    skip_ = new QPushButton(this);
    skip_->setObjectName(QStringLiteral("onboarding.skipButton"));
    skip_->setFlat(true);
    skip_->setStyleSheet(kit::textStyle(Dark::textSkip, FontSize::callout) + QStringLiteral(" border: none;"));
    connect(skip_, &QPushButton::clicked, this, [this] { skip(); });
    header->addWidget(skip_);
    column->addLayout(header);

    pager_ = new QStackedWidget(this);
    pager_->setObjectName(QStringLiteral("onboarding.pager"));
    for (int i = 0; i < items_.size(); ++i)
        pager_->addWidget(slide(items_.at(i), i, &slideTexts_, pager_));
    column->addWidget(pager_, 1);

    auto* dots = new QHBoxLayout();
    dots->addStretch();
    for (int i = 0; i < items_.size(); ++i) {
        auto* bar = new QLabel(this);
        bar->setFixedHeight(8);
        indicator_.append(bar);
        dots->addWidget(bar);
    }
    dots->addStretch();
    column->addLayout(dots);
    column->addSpacing(28);

    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral("onboarding.actionButton"));
    action_->setFixedHeight(56);
    action_->setStyleSheet(QStringLiteral("QPushButton { %1 border: none; border-radius: %2px; background: %3; }")
            .arg(kit::textStyle(Dark::text, FontSize::button, 600))
            .arg(kit::Radius::card)
            .arg(kit::LinearGradient { { Dark::brandBlue, Dark::brandNavy }, true }.styleSheet()));
    connect(action_, &QPushButton::clicked, this, [this] { nextPage(); });
    column->addWidget(action_);
    retranslate();
}

void OnboardingPage::retranslate()
{
    const AppStrings s = S(this);
    const QList<OnboardingItem> translated = items(s);
    for (int i = 0; i < translated.size() && 3 * i + 2 < slideTexts_.size(); ++i) {
        slideTexts_[3 * i]->setText(translated.at(i).title);
        slideTexts_[3 * i + 1]->setText(translated.at(i).subtitle);
        slideTexts_[3 * i + 2]->setText(translated.at(i).description);
    }
    skip_->setText(s.onboardingSkip());
    refresh();
}

void OnboardingPage::nextPage()
{
    if (current_ < items_.size() - 1) {
        pager_->setCurrentIndex(current_ + 1);
        onPageChanged(current_ + 1);
    } else {
        complete();
    }
}

void OnboardingPage::onPageChanged(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    pager_->setCurrentIndex(index);
    current_ = index;
    refresh();
    ShellContext::haptic(QStringLiteral("selection"), engine_.get());
}

void OnboardingPage::complete()
{
    ShellContext::haptic(QStringLiteral("medium"), engine_.get());
    if (onComplete_)
        onComplete_();
}

void OnboardingPage::skip()
{
    ShellContext::haptic(QStringLiteral("light"), engine_.get());
    if (onSkip_)
        onSkip_();
}

void OnboardingPage::refresh()
{
    const AppStrings s = S(this);
    const bool last = current_ == items_.size() - 1;
    const QString label = last ? s.onboardingStart() : s.onboardingContinue();
    action_->setText(label + (last ? QStringLiteral("  ✓") : QStringLiteral("  →")));
    action_->setProperty("label", label);
    for (int i = 0; i < indicator_.size(); ++i) {
        const bool on = i == current_;
        indicator_[i]->setFixedWidth(on ? 32 : 8);
        indicator_[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                .arg(kit::css((on ? Dark::blue : Dark::indicatorOff)))
                .arg(kit::Radius::indicator));
    }
    setGlow(items_.value(current_).gradient.value(0));
    // The current page's tile grows from 0.8 to 1.0 over 600 ms; the others stay at 0.8.
    for (int i = 0; i < pager_->count(); ++i) {
        auto* tile = dynamic_cast<IconTile*>(
            pager_->widget(i)->findChild<QWidget*>(QStringLiteral("onboarding.tile%1").arg(i)));
        if (!tile)
            continue;
        if (i != current_) {
            tile->setScale(0.8);
            continue;
        }
        auto* grow = new QVariantAnimation(tile);
        grow->setDuration(600);
        grow->setStartValue(0.8);
        grow->setEndValue(1.0);
        grow->setEasingCurve(QEasingCurve::OutElastic);
        QObject::connect(
            grow, &QVariantAnimation::valueChanged, tile, [tile](const QVariant& v) { tile->setScale(v.toDouble()); });
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

} // namespace shell
