#include "WalletIntroScreen.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/utils/WalletI18n.h"

#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

WalletIntroScreen::WalletIntroScreen(Kind kind, std::function<void()> onEnd, QWidget* parent)
    : TranslatedPage(parent)
    , kind_(kind)
{
    const QString screen = kind == Kind::welcome ? QStringLiteral("walletWelcome") : QStringLiteral("walletExit");
    setObjectName(screen);
    column_ = new QWidget(this);
    column_->setObjectName(screen + QStringLiteral(".column"));
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (kind == Kind::welcome) {
        // The wallet's mark: its name in the launch highlight, where the brand image would stand.
        auto* mark = kit::plainLabel(kit::textStyle(palette::launch::highlight, kit::FontSize::largeTitle, 700),
            column_, Qt::AlignLeft | Qt::AlignVCenter, screen + QStringLiteral(".mark"));
        mark->setFixedSize(175, 81);
        mark->setText(QStringLiteral("WEB3"));
        layout->addWidget(mark);
    }
    greeting_ = kit::plainLabel(kit::textStyle(palette::launch::text, kit::FontSize::title3, 500), column_,
        Qt::AlignLeft, screen + QStringLiteral(".greeting"));
    layout->addWidget(greeting_);
    retranslate();
    column_->adjustSize();
    place();

    revealTimer_.setCallback([this] { reveal(); });
    revealTimer_.start(kRevealMs, false);
    endTimer_.setCallback([onEnd = std::move(onEnd)] {
        if (onEnd)
            onEnd();
    });
    endTimer_.start(kEndMs, false);
}

void WalletIntroScreen::retranslate()
{
    greeting_->setText(
        i18n(kind_ == Kind::welcome ? QStringLiteral("欢迎来到WEB3的世界") : QStringLiteral("欢迎回到交易所")));
}

void WalletIntroScreen::reveal()
{
    shown_ = true;
    slide_ = new QPropertyAnimation(column_, "pos", this);
    slide_->setDuration(kSlideMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    slide_->setStartValue(column_->pos());
    slide_->setEndValue(QPoint(25, shownTop(kind_, height())));
    slide_->start(QAbstractAnimation::DeleteWhenStopped);
}

void WalletIntroScreen::place()
{
    if (slide_)
        slide_->setEndValue(QPoint(25, shownTop(kind_, height())));
    else
        column_->move(25, shown_ ? shownTop(kind_, height()) : hiddenTop(kind_, height()));
}

void WalletIntroScreen::resizeEvent(QResizeEvent* event)
{
    TranslatedPage::resizeEvent(event);
    place();
}

void WalletIntroScreen::paintEvent(QPaintEvent*)
{
    // The dark full-screen background, standing in for the welcome image.
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, palette::launch::brandPage);
    gradient.setColorAt(1, palette::launch::page);
    painter.fillRect(rect(), gradient);
}
