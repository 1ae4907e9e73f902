#include "OnboardingPage.h"

#include "SlidePager.h"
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
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace shell {
namespace {

namespace Dark = palette::launch;
using kit::FontSize;

QColor mix(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
        float(from.greenF() + (to.greenF() - from.greenF()) * t), float(from.blueF() + (to.blueF() - from.blueF()) * t),
        float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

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
    // The symbol takes the middle half of the tile.
    painter.translate(size / 4.0, size / 4.0);
    OnboardingPage::paintIcon(painter, item.icon, size / 2.0);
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
        setProperty("scale", scale_);
    }
    void setScale(double scale)
    {
        scale_ = scale;
        setProperty("scale", scale);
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
    subtitle->setObjectName(QStringLiteral("onboarding.subtitle%1").arg(index));
    column->addWidget(subtitle);
    column->addSpacing(20);
    auto* description
        = kit::plainLabel(kit::textStyle(Dark::textMuted, FontSize::callout) + QStringLiteral(" line-height: 160%;"),
            page, Qt::AlignCenter);
    description->setObjectName(QStringLiteral("onboarding.description%1").arg(index));
    column->addWidget(description);
    column->addStretch();
    *texts << title << subtitle << description;
    return page;
}

} // namespace

QList<OnboardingItem> OnboardingPage::items(const AppStrings& s)
{
    return {
        { QStringLiteral("wallet"), s.onboardingWalletTitle(), QStringLiteral("Multi-Currency Wallet"),
            s.onboardingWalletText(), { Dark::brandBlue, Dark::brandNavy } },
        { QStringLiteral("swap"), s.onboardingExchangeTitle(), QStringLiteral("Instant Exchange"),
            s.onboardingExchangeText(), { Dark::brandSky, Dark::brandBlue } },
        { QStringLiteral("shield"), s.onboardingSecurityTitle(), QStringLiteral("Bank-Level Security"),
            s.onboardingSecurityText(), { Dark::emerald, Dark::emeraldDeep } },
        { QStringLiteral("globe"), s.onboardingTransferTitle(), QStringLiteral("Global Transfers"),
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

    pager_ = new SlidePager(this);
    pager_->setObjectName(QStringLiteral("onboarding.pager"));
    for (int i = 0; i < items_.size(); ++i)
        pager_->addPage(slide(items_.at(i), i, &slideTexts_, pager_));
    connect(pager_, &SlidePager::pageChanged, this, [this](int index) { onPageChanged(index); });
    column->addWidget(pager_, 1);

    auto* dots = new QHBoxLayout();
    dots->addStretch();
    for (int i = 0; i < items_.size(); ++i) {
        auto* bar = new QLabel(this);
        bar->setObjectName(QStringLiteral("onboarding.dot%1").arg(i));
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
    // The first look is set, not animated.
    glowTo_ = items_.value(0).gradient.value(0);
    setGlow(glowTo_);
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
        pager_->animateTo(current_ + 1);
    } else {
        complete();
    }
}

void OnboardingPage::onPageChanged(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    // A change asked for here turns the pager, which reports it back.
    if (pager_->currentIndex() != index) {
        pager_->animateTo(index);
        return;
    }
    current_ = index;
    refresh();
    ShellContext::haptic(QStringLiteral("selection"), engine_.get());
}

void OnboardingPage::paintIcon(QPainter& painter, const QString& icon, double s)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Dark::text, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (icon == QLatin1String("wallet")) {
        // The body, its flap and the clasp.
        painter.drawRoundedRect(QRectF(s * 0.08, s * 0.22, s * 0.84, s * 0.62), s * 0.1, s * 0.1);
        painter.drawLine(QPointF(s * 0.2, s * 0.22), QPointF(s * 0.66, s * 0.1));
        painter.drawRoundedRect(QRectF(s * 0.6, s * 0.42, s * 0.32, s * 0.22), s * 0.06, s * 0.06);
        painter.setBrush(Dark::text);
        painter.drawEllipse(QPointF(s * 0.72, s * 0.53), s * 0.035, s * 0.035);
    } else if (icon == QLatin1String("swap")) {
        // Two arrows, one each way.
        painter.drawLine(QPointF(s * 0.12, s * 0.34), QPointF(s * 0.88, s * 0.34));
        painter.drawPolyline(
            QPolygonF { QPointF(s * 0.7, s * 0.16), QPointF(s * 0.88, s * 0.34), QPointF(s * 0.7, s * 0.52) });
        painter.drawLine(QPointF(s * 0.88, s * 0.68), QPointF(s * 0.12, s * 0.68));
        painter.drawPolyline(
            QPolygonF { QPointF(s * 0.3, s * 0.5), QPointF(s * 0.12, s * 0.68), QPointF(s * 0.3, s * 0.86) });
    } else if (icon == QLatin1String("shield")) {
        QPainterPath shield;
        shield.moveTo(s * 0.5, s * 0.06);
        shield.lineTo(s * 0.86, s * 0.2);
        shield.cubicTo(s * 0.86, s * 0.56, s * 0.72, s * 0.8, s * 0.5, s * 0.94);
        shield.cubicTo(s * 0.28, s * 0.8, s * 0.14, s * 0.56, s * 0.14, s * 0.2);
        shield.closeSubpath();
        painter.drawPath(shield);
    } else if (icon == QLatin1String("globe")) {
        // The outline, a meridian and the equator with two parallels.
        const QPointF c(s * 0.5, s * 0.5);
        painter.drawEllipse(c, s * 0.42, s * 0.42);
        painter.drawEllipse(c, s * 0.18, s * 0.42);
        painter.drawLine(QPointF(s * 0.08, s * 0.5), QPointF(s * 0.92, s * 0.5));
        painter.drawLine(QPointF(s * 0.16, s * 0.3), QPointF(s * 0.84, s * 0.3));
        painter.drawLine(QPointF(s * 0.16, s * 0.7), QPointF(s * 0.84, s * 0.7));
    }
    painter.restore();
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
    // The indicator's bars and the glow move to the current page: 300 ms and 500 ms.
    for (int i = 0; i < indicator_.size(); ++i) {
        QLabel* bar = indicator_[i];
        const bool on = i == current_;
        const int width = on ? 32 : 8;
        const QColor colour = on ? Dark::blue : Dark::indicatorOff;
        const int fromWidth = bar->property("barWidth").isValid() ? bar->property("barWidth").toInt() : width;
        const QColor fromColour
            = bar->property("barColour").isValid() ? bar->property("barColour").value<QColor>() : colour;
        const auto draw = [bar](int w, const QColor& c) {
            bar->setFixedWidth(w);
            bar->setStyleSheet(
                QStringLiteral("background: %1; border-radius: %2px;").arg(kit::css(c)).arg(kit::Radius::indicator));
        };
        bar->setProperty("barWidth", width);
        bar->setProperty("barColour", colour);
        if (fromWidth == width && fromColour == colour) {
            draw(width, colour);
            continue;
        }
        auto* move = new QVariantAnimation(bar);
        move->setDuration(300);
        move->setStartValue(0.0);
        move->setEndValue(1.0);
        QObject::connect(move, &QVariantAnimation::valueChanged, bar, [=](const QVariant& v) {
            const double t = v.toDouble();
            draw(int(std::lround(fromWidth + (width - fromWidth) * t)), mix(fromColour, colour, t));
        });
        move->start(QAbstractAnimation::DeleteWhenStopped);
    }
    const QColor glow = items_.value(current_).gradient.value(0);
    if (glow != glowTo_) {
        if (glowTurn_)
            glowTurn_->stop();
        const QColor from = glowTo_;
        glowTo_ = glow;
        auto* turn = new QVariantAnimation(this);
        turn->setDuration(500);
        turn->setStartValue(0.0);
        turn->setEndValue(1.0);
        QObject::connect(turn, &QVariantAnimation::valueChanged, this,
            [this, from, glow](const QVariant& v) { setGlow(mix(from, glow, v.toDouble())); });
        glowTurn_ = turn;
        turn->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The current page's tile grows from 0.8 to 1.0 over 600 ms; the others stay at 0.8.
    for (int i = 0; i < pager_->count(); ++i) {
        auto* tile
            = dynamic_cast<IconTile*>(pager_->page(i)->findChild<QWidget*>(QStringLiteral("onboarding.tile%1").arg(i)));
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
