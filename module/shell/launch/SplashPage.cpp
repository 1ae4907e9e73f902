#include "SplashPage.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace shell {
namespace {

namespace Dark = palette::launch;
using kit::FontSize;

QLabel* centred(const QString& name, const QString& style, QWidget* parent)
{
    return kit::plainLabel(style, parent, Qt::AlignCenter, name);
}

} // namespace

SplashPage::SplashPage(std::function<void()> onComplete, QWidget* parent)
    : TranslatedPage(parent)
    , onComplete_(std::move(onComplete))
{
    setObjectName(QStringLiteral("splash"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 60, 24, 0);
    // The bottom controls stay above the home indicator.
    RootApp::keepAboveBottomInset(this, 24);
    column->addStretch(3);

    logo_ = new ScaledLogo(96, this);
    logo_->setObjectName(QStringLiteral("splash.logo"));
    logo_->setScale(0.0);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addSpacing(8);

    auto* brand = centred(QStringLiteral("splash.brand"),
        QStringLiteral("color: %1; font-size: %2px; font-weight: 800; letter-spacing: 2px;")
            .arg(kit::LinearGradient { { Dark::brandSky, Dark::text }, true }.styleSheet())
            .arg(FontSize::display),
        this);
    brand->setText(QStringLiteral("Tolvana"));
    column->addWidget(brand);
    auto* slogan = slogan_ = centred(QStringLiteral("splash.slogan"),
        kit::textStyle(Dark::textSoft, FontSize::headline) + QStringLiteral(" letter-spacing: 4px;"), this);
    column->addWidget(slogan);
    column->addStretch(2);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("splash.progress"));
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: %2px; margin: 0 60px; }"
                       "QProgressBar::chunk { border-radius: %2px; background: %3; }")
            .arg(kit::css(Dark::trackFill))
            .arg(kit::Radius::track)
            .arg(kit::LinearGradient { { Dark::brandNavy, Dark::brandSky }, true }.styleSheet()));
    column->addWidget(progress_);
    loading_ = centred(QStringLiteral("splash.loading"), kit::textStyle(Dark::textLoading, FontSize::subhead), this);
    column->addWidget(loading_);
    column->addStretch(1);

    auto* footer = centred(QStringLiteral("splash.footer"), kit::textStyle(Dark::textLegal, FontSize::caption), this);
    footer->setText(Brand::legalNotice());
    column->addWidget(footer);
    retranslate();

    // The logo fades in over the first half of its 1500 ms run; texts over 800 ms; the bar fills in 2 s.
    QEasingCurve logoCurve(QEasingCurve::OutQuad);
    auto* logoFade = Brand::fadeIn(logo_, 750, logoCurve);
    auto* brandFade = Brand::fadeIn(brand, 800, QEasingCurve::OutQuad);
    auto* sloganFade = Brand::fadeIn(slogan, 800, QEasingCurve::OutQuad);
    auto* footerFade = Brand::fadeIn(footer, 800, QEasingCurve::OutQuad);
    // The logo grows from nothing with an elastic overshoot over 1500 ms.
    auto* grow = new QVariantAnimation(this);
    grow->setDuration(1500);
    grow->setStartValue(0.0);
    grow->setEndValue(1.0);
    grow->setEasingCurve(QEasingCurve::OutElastic);
    connect(
        grow, &QVariantAnimation::valueChanged, logo_, [this](const QVariant& v) { logo_->setScale(v.toDouble()); });
    // The brand texts rise into place by 0.3 of their height while they fade in.
    auto* rise = new QVariantAnimation(this);
    rise->setDuration(800);
    rise->setStartValue(0.3);
    rise->setEndValue(0.0);
    rise->setEasingCurve(QEasingCurve::OutCubic);
    connect(rise, &QVariantAnimation::valueChanged, this, [brand, slogan](const QVariant& v) {
        brand->setContentsMargins(0, int(v.toDouble() * brand->sizeHint().height()), 0, 0);
        slogan->setContentsMargins(0, int(v.toDouble() * slogan->sizeHint().height()), 0, 0);
    });
    auto* fill = new QVariantAnimation(this);
    fill->setDuration(2000);
    fill->setStartValue(0);
    fill->setEndValue(1000);
    fill->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fill, &QVariantAnimation::valueChanged, progress_,
        [this](const QVariant& v) { progress_->setValue(v.toInt()); });
    for (QVariantAnimation* animation : { logoFade, grow, rise, brandFade, sloganFade, footerFade, fill })
        animation->start();
    startSequence();
}

void SplashPage::retranslate()
{
    const AppStrings s = S(this);
    slogan_->setText(s.splashSlogan());
    loading_->setText(s.splashLoading());
}

void SplashPage::startSequence()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        return;
    QPointer<SplashPage> self(this);
    engine->after(kCompleteAfterMs, [self, engine] {
        if (!self)
            return;
        ShellContext::haptic(QStringLiteral("light"), engine);
        if (self->onComplete_)
            self->onComplete_();
    });
}

} // namespace shell
