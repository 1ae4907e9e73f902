#include "chat/face/FaceBoardView.h"

#include "im/base/AppHooks.h"
#include "os/Timer.h"
#include "ui/HostPalette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

QString FaceBoardConfig::defaultSendButtonTitle()
{
    return AppHooks::localizedString(QStringLiteral("general_send"));
}

FaceBoardConfig FaceBoardConfig::defaultConfig(int screenHeight)
{
    FaceBoardConfig config;
    config.tallScreen = screenHeight >= 812;
    config.tabBarHeigh = config.tallScreen ? 64 : 44;
    return config;
}

FacePageGeometry::FacePageGeometry(const QSizeF& page, const FaceBoardConfig& config)
    : page_(page)
    , config_(config)
{
    const QMarginsF in = config.pageViewEdgeInsets;
    const int c = qMax(1, config.emojiColumnCount);
    const int r = qMax(1, config.emojiLineCount);
    const qreal w = page.width() - in.left() - in.right();
    const qreal h = page.height() - in.top() - in.bottom();
    side = qMax<qreal>(
        0, qMin((w - (c - 1) * config.pageViewMinColumnSpace) / c, (h - (r - 1) * config.pageViewMinLineSpace) / r));
    gapX = (w - c * side) / (c + 1);
    gapY = (h - r * side) / (r + 1);
}

QRectF FacePageGeometry::cell(int index) const
{
    const int c = qMax(1, config_.emojiColumnCount);
    const int column = index % c;
    const int row = index / c;
    return QRectF(config_.pageViewEdgeInsets.left() + column * side + (column + 1) * gapX,
        config_.pageViewEdgeInsets.top() + row * side + (row + 1) * gapY, side, side);
}

QRectF FacePageGeometry::deleteKey() const
{
    return QRectF(page_.width() - config_.pageViewEdgeInsets.right() - side - gapX,
        page_.height() - config_.pageViewEdgeInsets.bottom() - side - gapY, side, side);
}

int FacePageGeometry::hit(const QPointF& point, int faceCount) const
{
    if (deleteKey().contains(point))
        return -1;
    int found = -2;
    for (int i = 0; i < faceCount; ++i)
        if (cell(i).contains(point))
            found = i;
    return found;
}

QRectF FacePreviewGeometry::frame(const QRectF& r, const FaceBoardConfig& config)
{
    const qreal w = config.emojiPreviewSize.width();
    const qreal h = config.emojiPreviewSize.height();
    return QRectF(r.right() - w + (w - r.width()) / 2, r.bottom() - h, w, h);
}

QRectF FacePreviewGeometry::image(const FaceBoardConfig& config)
{
    const QMarginsF in = config.emojiImageViewEdgeInsets;
    const qreal a = config.emojiPreviewSize.width() - in.left() - in.right();
    return QRectF((config.emojiPreviewSize.width() - a) / 2, in.top(), a, a);
}

QRectF FacePreviewGeometry::label(const FaceBoardConfig& config)
{
    const QRectF img = image(config);
    return QRectF(
        img.x(), img.bottom() + config.emojiImageViewEdgeInsets.bottom(), img.width(), config.emojiPreviewDescLabel_h);
}

FaceBoardBands::FaceBoardBands(const QSizeF& board, const FaceBoardConfig& config)
{
    tabBar = QRectF(0, board.height() - config.tabBarHeigh, board.width(), config.tabBarHeigh);
    pageControl = QRectF(0, tabBar.top() - config.pageControlHeigh - 10, board.width(), config.pageControlHeigh);
    pages = QRectF(0, 0, board.width(), pageControl.top());
}

FaceBoardView::FaceBoardView(const FaceBoardConfig& config, const QList<FaceMeta>& faces, QWidget* parent)
    : QWidget(parent)
    , config_(config)
    , faces_(faces)
{
    setObjectName(QStringLiteral("faceBoard"));
    page_ = new FacePageView(this, config_);
    page_->setObjectName(QStringLiteral("faceBoard.page"));
    page_->swiped = [this](int delta) { showPage(current_ + delta); };
    pageControl_ = new FacePageControl(config_, this);
    pageControl_->setObjectName(QStringLiteral("faceBoard.pageControl"));
    send_ = new QPushButton(config_.sendButtonTitle, this);
    send_->setObjectName(QStringLiteral("faceBoard.send"));
    send_->setFlat(true);
    send_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                        "font-weight: bold; font-style: italic; font-size: 18px; }")
            .arg(config_.sendButtonTitleColor.name()));
    connect(send_, &QPushButton::clicked, this, [this] {
        if (clickedSend)
            clickedSend();
    });
    showPage(0);
}

int FaceBoardView::pageCount() const
{
    return config_.pages().pageCount(faces_.size());
}

void FaceBoardView::showPage(int page)
{
    const int count = pageCount();
    current_ = count == 0 ? 0 : qBound(0, page, count - 1);
    page_->setFaces(config_.pages().page(faces_, current_));
    page_->setHidden(count == 0);
    pageControl_->setPages(count, current_);
}

void FaceBoardView::resizeEvent(QResizeEvent*)
{
    const FaceBoardBands bands(size(), config_);
    page_->setGeometry(bands.pages.toRect());
    pageControl_->setGeometry(bands.pageControl.toRect());
    const qreal h = config_.sendButtonHeight();
    send_->setGeometry(
        QRectF(width() - config_.sendButtonWidth, bands.tabBar.top(), config_.sendButtonWidth, h).toRect());
}

void FaceBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), hostpalette::white);
    const FaceBoardBands bands(size(), config_);
    painter.fillRect(QRectF(0, bands.tabBar.top(), width(), 0.5), hostpalette::coolGrey92);
    const qreal h = config_.sendButtonHeight();
    painter.fillRect(
        QRectF(width() - config_.sendButtonWidth, bands.tabBar.top() + 7, 0.5, h - 14), hostpalette::coolGrey86);
}

FacePageView::FacePageView(FaceBoardView* board, const FaceBoardConfig& config)
    : QWidget(board)
    , board_(board)
    , config_(config)
{
    longPress_ = std::make_unique<Timer>([this] {
        previewing_ = true;
        updatePreview(lastAt_, false);
    });
}

FacePageView::~FacePageView() = default;

void FacePageView::updatePreview(const QPointF& point, bool ended)
{
    const int hit = FacePageGeometry(size(), config_).hit(point, faces_.size());
    QWidget* window = this->window();
    if (!preview_ && window != this) {
        preview_ = new FacePreviewView(config_, window);
        preview_->setObjectName(QStringLiteral("faceBoard.preview"));
    }
    if (!preview_)
        return;
    if (ended || hit < 0) {
        preview_->hide();
        return;
    }
    const QRectF cell = FacePageGeometry(size(), config_).cell(hit);
    const QRectF inWindow(mapTo(window, cell.topLeft().toPoint()), cell.size());
    preview_->setFace(faces_.at(hit));
    preview_->setGeometry(FacePreviewGeometry::frame(inWindow, config_).toRect());
    preview_->show();
    preview_->raise();
}

void FacePageView::mouseMoveEvent(QMouseEvent* event)
{
    lastAt_ = event->position();
    if (previewing_)
        updatePreview(lastAt_, false);
}

void FacePageView::setFaces(const QList<FaceMeta>& faces)
{
    faces_ = faces;
    update();
}

void FacePageView::tapAt(const QPointF& point)
{
    const int hit = FacePageGeometry(size(), config_).hit(point, faces_.size());
    if (hit == -1 && board_->clickedDelete)
        board_->clickedDelete();
    else if (hit >= 0 && board_->clickedEmoji)
        board_->clickedEmoji(faces_.at(hit));
}

void FacePageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), config_.pageViewBackgroundColor);
    const FacePageGeometry geometry(size(), config_);
    for (int i = 0; i < faces_.size(); ++i)
        if (!faces_.at(i).image.isNull())
            painter.drawImage(geometry.cell(i), faces_.at(i).image);
    // The delete key: a left-pointing tag with a cross.
    const QRectF key = geometry.deleteKey().adjusted(4, 8, -4, -8);
    QPainterPath tag;
    tag.moveTo(key.left(), key.center().y());
    tag.lineTo(key.left() + key.width() * 0.3, key.top());
    tag.lineTo(key.right(), key.top());
    tag.lineTo(key.right(), key.bottom());
    tag.lineTo(key.left() + key.width() * 0.3, key.bottom());
    tag.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(hostpalette::grey47, 1.5));
    painter.drawPath(tag);
    const QPointF c(key.left() + key.width() * 0.62, key.center().y());
    const qreal d = key.height() * 0.2;
    painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
}

void FacePageView::mousePressEvent(QMouseEvent* event)
{
    pressedAt_ = lastAt_ = event->position();
    previewing_ = false;
    longPress_->start(kLongPressMs, false);
}

void FacePageView::mouseReleaseEvent(QMouseEvent* event)
{
    longPress_->stop();
    if (previewing_) {
        previewing_ = false;
        updatePreview(event->position(), true);
        return;
    }
    const qreal dx = event->position().x() - pressedAt_.x();
    if (std::abs(dx) > width() / 4.0) {
        if (swiped)
            swiped(dx < 0 ? 1 : -1);
        return;
    }
    tapAt(event->position());
}

FacePageControl::FacePageControl(const FaceBoardConfig& config, QWidget* parent)
    : QWidget(parent)
    , config_(config)
{
}

void FacePageControl::setPages(int count, int current)
{
    count_ = count;
    current_ = current;
    setHidden(count <= 1);
    update();
}

void FacePageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), hostpalette::white);
    const qreal step = 14;
    qreal x = (width() - step * count_) / 2 + step / 2;
    for (int i = 0; i < count_; ++i, x += step) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == current_ ? config_.currentPageIndicatorTintColor : config_.pageIndicatorTintColor);
        painter.drawEllipse(QPointF(x, height() / 2.0), 3.5, 3.5);
    }
}

FacePreviewView::FacePreviewView(const FaceBoardConfig& config, QWidget* parent)
    : QWidget(parent)
    , config_(config)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void FacePreviewView::setFace(const FaceMeta& face)
{
    face_ = face;
    update();
}

void FacePreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(hostpalette::grey86, 1));
    painter.setBrush(hostpalette::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (!face_.image.isNull())
        painter.drawImage(FacePreviewGeometry::image(config_), face_.image);
    QFont font = painter.font();
    font.setPixelSize(14);
    const QRectF label = FacePreviewGeometry::label(config_);
    // Shrink the name until it fits the label's width.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(face_.displayName()) > label.width())
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(config_.emojiPreviewDescLabelTextColor);
    painter.drawText(label, Qt::AlignCenter, face_.displayName());
}
