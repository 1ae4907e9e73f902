#include "screens/ScanAreaView.h"

#include "os/Clock.h"
#include "os/Timer.h"
#include "ui/HostPalette.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
const QColor kGrid(hostpalette::cyan56);
constexpr int kCell = 14;
} // namespace

ScanAreaView::ScanAreaView(QWidget* parent)
    : QWidget(parent)
    , frames_(std::make_unique<Timer>())
{
    setObjectName(QStringLiteral("scan.area"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    frames_->setCallback([this] { update(); });
}

ScanAreaView::~ScanAreaView() = default;

QRect ScanAreaView::scanRect(const QSize& size)
{
    const int side = size.width();
    const int centreY = size.height() / 2 - (size.height() <= 480 ? 40 : 60);
    return QRect(0, centreY - side / 2, side, side);
}

void ScanAreaView::startAnimating()
{
    if (frames_->isActive())
        return;
    startedMs_ = Clock::current().nowMs();
    frames_->start(kFrameMs, true);
    update();
}

void ScanAreaView::stopAnimating()
{
    frames_->stop();
    update();
}

bool ScanAreaView::isAnimating() const
{
    return frames_->isActive();
}

qreal ScanAreaView::sweep() const
{
    if (!isAnimating())
        return 0;
    return qreal((Clock::current().nowMs() - startedMs_) % kSweepMs) / kSweepMs;
}

void ScanAreaView::paintEvent(QPaintEvent*)
{
    if (!isAnimating())
        return;
    const QRect area = scanRect(size());
    const int edge = area.top() + int(sweep() * area.height());
    if (edge <= area.top())
        return;
    // The grid shows above the sweeping edge, fading in towards it.
    const QRect shown(area.left(), area.top(), area.width(), edge - area.top());
    QPainter painter(this);
    painter.setClipRect(shown);
    QLinearGradient fade(0, shown.top(), 0, shown.bottom());
    QColor faint = kGrid;
    faint.setAlpha(0);
    QColor strong = kGrid;
    strong.setAlpha(150);
    fade.setColorAt(0, faint);
    fade.setColorAt(1, strong);
    painter.setPen(QPen(QBrush(fade), 1));
    for (int x = area.left(); x <= area.right(); x += kCell)
        painter.drawLine(x, shown.top(), x, shown.bottom());
    for (int y = area.top(); y <= shown.bottom(); y += kCell)
        painter.drawLine(area.left(), y, area.right(), y);
    painter.setPen(QPen(kGrid, 2));
    painter.drawLine(area.left(), edge - 1, area.right(), edge - 1);
}
