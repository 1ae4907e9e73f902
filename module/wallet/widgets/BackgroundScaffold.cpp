#include "BackgroundScaffold.h"

#include "PImage.h"
#include "kit/BottomSheets.h"
#include "kit/Palette.h"

#include <QPainter>
#include <QVBoxLayout>

QPixmap BackgroundScaffold::backgroundPicture()
{
    return QPixmap(kit::SvgImage::assetFile(QString::fromUtf8(kBackground), QString::fromLatin1(PImage::kPackage)));
}

BackgroundScaffold::BackgroundScaffold(QWidget* body, QWidget* appBar, bool resizeToAvoidBottomInset, QWidget* parent)
    : QWidget(parent)
    , body_(body)
    , appBar_(appBar)
    , resize_(resizeToAvoidBottomInset)
    , background_(backgroundPicture())
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    const kit::ScreenMetrics metrics = kit::ScreenMetrics::of(parent ? parent : this);
    column->setContentsMargins(0, appBar ? 0 : metrics.topInset, 0, metrics.bottomInset);
    column->setSpacing(0);
    if (appBar) {
        appBar->setParent(this);
        column->addWidget(appBar);
    }
    if (body) {
        body->setParent(this);
        column->addWidget(body, 1);
    }
}

void BackgroundScaffold::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::white);
    if (background_.isNull())
        return;
    // The picture covers the screen's height whatever the page's own height.
    const int screenHeight = kit::ScreenMetrics::of(this).screenHeight;
    const QSize cover
        = background_.size().scaled(QSize(width(), std::max(height(), screenHeight)), Qt::KeepAspectRatioByExpanding);
    painter.drawPixmap(QRect(QPoint((width() - cover.width()) / 2, 0), cover), background_);
}
