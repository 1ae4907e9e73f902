#include "SplashPage.h"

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

SplashPage::SplashPage(std::function<void()> onComplete, QWidget* parent)
    : BrandBackground(parent)
    , onComplete_(std::move(onComplete))
{
    setObjectName(QStringLiteral("splash"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 60, 24, 0);
    // The bottom controls stay above the home indicator.
    RootApp::keepAboveBottomInset(this, 24);
    column->addStretch(3);

    logo_ = new ScaledLogo(96, this);
    logo_->setObjectName(QStringLiteral("splashLogo"));
    logo_->setScale(0.0);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addSpacing(8);

    auto* brand = new QLabel(QStringLiteral("Tolvana"), this);
    brand->setObjectName(QStringLiteral("splashBrand"));
    brand->setAlignment(Qt::AlignCenter);
    brand->setStyleSheet(QStringLiteral("color: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #7EC8E8, stop:1 #FFFFFF);"
                                        "font-size: 40px; font-weight: 800; letter-spacing: 2px;"));
    column->addWidget(brand);
    auto* slogan = new QLabel(QStringLiteral("全球金融 · 触手可及"), this);
    slogan->setObjectName(QStringLiteral("splashSlogan"));
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.75); font-size: 16px; letter-spacing: 4px;"));
    column->addWidget(slogan);
    column->addStretch(2);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("splashProgress"));
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    progress_->setStyleSheet(QStringLiteral(
        "QProgressBar { background: rgba(255,255,255,0.12); border: none; border-radius: 2px; margin: 0 60px; }"
        "QProgressBar::chunk { border-radius: 2px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1E5BB8, stop:1 #7EC8E8); }"));
    column->addWidget(progress_);
    auto* loading = new QLabel(QStringLiteral("正在加载..."), this);
    loading->setObjectName(QStringLiteral("splashLoading"));
    loading->setAlignment(Qt::AlignCenter);
    loading->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 13px;"));
    column->addWidget(loading);
    column->addStretch(1);

    auto* footer = new QLabel(Brand::legalNotice(), this);
    footer->setObjectName(QStringLiteral("splashFooter"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.35); font-size: 11px;"));
    column->addWidget(footer);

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
    connect(grow, &QVariantAnimation::valueChanged, logo_, [this](const QVariant& v) { logo_->setScale(v.toDouble()); });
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
    connect(fill, &QVariantAnimation::valueChanged, progress_, [this](const QVariant& v) { progress_->setValue(v.toInt()); });
    animations_ = { logoFade, grow, rise, brandFade, sloganFade, footerFade, fill };
    for (QVariantAnimation* animation : animations_)
        animation->start();
    startSequence();
}

void SplashPage::finishAnimations()
{
    for (QVariantAnimation* animation : animations_)
        animation->setCurrentTime(animation->duration());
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
