#include "conference/PiPViewCoordinator.h"

#include "ui/HostPalette.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace conference {

namespace {
constexpr const char* kCornerRadius = "layerCornerRadius";
constexpr const char* kBorderWidth = "layerBorderWidth";
constexpr const char* kBorderColor = "layerBorderColor";
constexpr const char* kClips = "layerClipsToBounds";
constexpr const char* kZ = "layerZPosition";

void applyLook(QWidget* view)
{
    const double radius = ViewLayer::cornerRadius(view);
    const double border = ViewLayer::borderWidth(view);
    if (radius <= 0 && border <= 0) {
        view->clearMask();
        return;
    }
    if (ViewLayer::clipsToBounds(view) && radius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(view->rect()), radius, radius);
        view->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}
} // namespace

void ViewLayer::setCornerRadius(QWidget* view, double radius)
{
    view->setProperty(kCornerRadius, radius);
    applyLook(view);
}
double ViewLayer::cornerRadius(const QWidget* view)
{
    return view->property(kCornerRadius).toDouble();
}
void ViewLayer::setBorder(QWidget* view, double width, const QString& color)
{
    view->setProperty(kBorderWidth, width);
    view->setProperty(kBorderColor, color);
    applyLook(view);
}
double ViewLayer::borderWidth(const QWidget* view)
{
    return view->property(kBorderWidth).toDouble();
}
QString ViewLayer::borderColor(const QWidget* view)
{
    return view->property(kBorderColor).toString();
}
void ViewLayer::setClipsToBounds(QWidget* view, bool clips)
{
    view->setProperty(kClips, clips);
    applyLook(view);
}
bool ViewLayer::clipsToBounds(const QWidget* view)
{
    return view->property(kClips).toBool();
}
void ViewLayer::setZPosition(QWidget* view, double z)
{
    view->setProperty(kZ, z);
}

GestureRecognizer::GestureRecognizer(QWidget* view)
    : QObject(view)
{
}

// Drags the card inside its container; a press and release without movement
// is a tap that asks to restore.
class PanGesture : public GestureRecognizer {
public:
    PanGesture(QWidget* view, PiPViewCoordinator* coordinator)
        : GestureRecognizer(view)
        , coordinator_(coordinator)
    {
        setObjectName(QStringLiteral("pipPanGesture"));
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = qobject_cast<QWidget*>(watched);
        if (!view)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            origin_ = view->pos();
            moved_ = false;
            return true;
        case QEvent::MouseMove: {
            const QPoint delta = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressAt_;
            if (delta.manhattanLength() > 4)
                moved_ = true;
            QPoint next = origin_ + delta;
            if (QWidget* parent = view->parentWidget()) {
                next.setX(std::clamp(next.x(), 0, std::max(0, parent->width() - view->width())));
                next.setY(std::clamp(next.y(), 0, std::max(0, parent->height() - view->height())));
            }
            view->move(next);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!moved_ && coordinator_)
                coordinator_->restoreRequested();
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<PiPViewCoordinator> coordinator_;
    QPoint pressAt_;
    QPoint origin_;
    bool moved_ = false;
};

PiPViewCoordinator::PiPViewCoordinator(QWidget* view, QObject* parent)
    : QObject(parent)
    , view_(view)
{
}

PiPViewCoordinator::~PiPViewCoordinator() = default;

void PiPViewCoordinator::configureAsStickyView(QWidget* container)
{
    container_ = container;
}

QRect PiPViewCoordinator::cardFrame() const
{
    QWidget* box = container_ ? container_.data() : (view_ ? view_->parentWidget() : nullptr);
    const QSize size = box ? box->size() : QSize(kCardWidth + 2 * kMargin, kCardHeight + 2 * kMargin);
    const int left = kMargin;
    const int right = size.width() - kCardWidth - kMargin;
    const int top = kMargin + 44;
    const int bottom = size.height() - kCardHeight - kMargin - 34;
    switch (position_) {
    case LowerLeftCorner:
        return { left, bottom, kCardWidth, kCardHeight };
    case UpperRightCorner:
        return { right, top, kCardWidth, kCardHeight };
    case UpperLeftCorner:
        return { left, top, kCardWidth, kCardHeight };
    case LowerRightCorner:
    default:
        return { right, bottom, kCardWidth, kCardHeight };
    }
}

void PiPViewCoordinator::enterPictureInPicture()
{
    if (!view_ || inPiP_)
        return;
    if (container_ && view_->parentWidget() != container_)
        view_->setParent(container_);
    view_->setGeometry(cardFrame());
    ViewLayer::setClipsToBounds(view_, true);
    ViewLayer::setCornerRadius(view_, 12);
    ViewLayer::setBorder(view_, 1, hostpalette::css(hostpalette::whiteAlpha20));
    ViewLayer::setZPosition(view_, 1);
    new PanGesture(view_, this);
    view_->show();
    view_->raise();
    inPiP_ = true;
}

void PiPViewCoordinator::exitPictureInPicture()
{
    inPiP_ = false;
}

void PiPViewCoordinator::restoreRequested()
{
    if (!inPiP_)
        return;
    if (delegate_)
        delegate_->exitPictureInPicture();
}

} // namespace conference
