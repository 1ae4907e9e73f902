#include "conference/PiPViewCoordinator.h"

#include "ui/HostPalette.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace conference {

namespace {
constexpr const char* kCornerRadius = "layerCornerRadius";
constexpr const char* kBorderWidth = "layerBorderWidth";
constexpr const char* kBorderColor = "layerBorderColor";
constexpr const char* kClips = "layerClipsToBounds";
constexpr const char* kZ = "layerZPosition";
// What the card added to a scroll content's margins, so it can be taken back.
constexpr const char* kRoomAbove = "pipRoomAbove";
constexpr const char* kRoomBelow = "pipRoomBelow";

void setRoom(QWidget* content, int above, int below)
{
    const int hadAbove = content->property(kRoomAbove).toInt();
    const int hadBelow = content->property(kRoomBelow).toInt();
    if (hadAbove == above && hadBelow == below)
        return;
    QMargins margins = content->contentsMargins();
    margins.setTop(margins.top() - hadAbove + above);
    margins.setBottom(margins.bottom() - hadBelow + below);
    content->setProperty(kRoomAbove, above);
    content->setProperty(kRoomBelow, below);
    content->setContentsMargins(margins);
}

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
// is a tap that asks to restore. It listens on the card and on every widget
// the card shows (a tile, a picture, and those that come later), so that a
// tap anywhere on the card is the card's.
class PanGesture : public GestureRecognizer {
public:
    PanGesture(QWidget* view, PiPViewCoordinator* coordinator)
        : GestureRecognizer(view)
        , coordinator_(coordinator)
        , card_(view)
    {
        setObjectName(QStringLiteral("pipPanGesture"));
        watch(view);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        QWidget* view = card_;
        if (!view)
            return false;
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            return false;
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
        case QEvent::MouseButtonDblClick:
            if (coordinator_) {
                if (moved_)
                    coordinator_->makeRoomForTheCard();
                else
                    coordinator_->restoreRequested();
            }
            return true;
        default:
            return false;
        }
    }

private:
    void watch(QWidget* w)
    {
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    QPointer<PiPViewCoordinator> coordinator_;
    QPointer<QWidget> card_;
    QPoint pressAt_;
    QPoint origin_;
    bool moved_ = false;
};

PiPViewCoordinator::PiPViewCoordinator(QWidget* view, QObject* parent)
    : QObject(parent)
    , view_(view)
{
}

PiPViewCoordinator::~PiPViewCoordinator()
{
    if (qApp)
        qApp->removeEventFilter(this);
    takeBackRoom();
}

void PiPViewCoordinator::configureAsStickyView(QWidget* container)
{
    container_ = container;
}

namespace {

QRect corner(const QSize& size, PiPViewCoordinator::Position position)
{
    using C = PiPViewCoordinator;
    const int left = C::kMargin;
    const int right = size.width() - C::kCardWidth - C::kMargin;
    // Clear of the navigation bar above and the home indicator below.
    const int top = C::kMargin + 44;
    const int bottom = size.height() - C::kCardHeight - C::kMargin - 34;
    switch (position) {
    case C::LowerLeftCorner:
        return { left, bottom, C::kCardWidth, C::kCardHeight };
    case C::UpperRightCorner:
        return { right, top, C::kCardWidth, C::kCardHeight };
    case C::UpperLeftCorner:
        return { left, top, C::kCardWidth, C::kCardHeight };
    case C::LowerRightCorner:
    default:
        return { right, bottom, C::kCardWidth, C::kCardHeight };
    }
}

// How much of the texts the card would cover.
qint64 coveredArea(const QRect& card, const QList<QRect>& texts)
{
    qint64 area = 0;
    for (const QRect& r : texts) {
        const QRect both = card.intersected(r);
        area += qint64(both.width()) * both.height();
    }
    return area;
}

} // namespace

QRect PiPViewCoordinator::cardFrame() const
{
    QWidget* box = container_ ? container_.data() : (view_ ? view_->parentWidget() : nullptr);
    const QSize size = box ? box->size() : QSize(kCardWidth + 2 * kMargin, kCardHeight + 2 * kMargin);
    return corner(size, position_);
}

QRect PiPViewCoordinator::placeCard(
    const QSize& size, const QList<QRect>& avoid, Position preferred, const QList<QRect>& texts)
{
    const auto free = [&](const QRect& card) {
        for (const QRect& r : avoid)
            if (card.intersects(r))
                return false;
        return true;
    };
    QList<QRect> places { corner(size, preferred) };
    for (Position p : { LowerRightCorner, UpperRightCorner, LowerLeftCorner, UpperLeftCorner })
        if (p != preferred)
            places << corner(size, p);
    // Up the side of the preferred corner first, then the other side.
    const bool rightFirst = preferred == LowerRightCorner || preferred == UpperRightCorner;
    const QRect low = corner(size, LowerRightCorner);
    const QRect high = corner(size, UpperRightCorner);
    constexpr int kStep = 4;
    for (int side = 0; side < 2; ++side) {
        const int x = (side == 0) == rightFirst ? high.x() : kMargin;
        for (int y = low.y(); y >= high.y(); y -= kStep)
            places << QRect(x, y, kCardWidth, kCardHeight);
    }
    const auto covered = [&](const QRect& card) { return coveredArea(card, texts); };
    std::optional<QRect> best;
    qint64 least = 0;
    for (const QRect& place : places) {
        if (!free(place))
            continue;
        const qint64 area = covered(place);
        if (!best || area < least) {
            best = place;
            least = area;
        }
        if (least == 0)
            break;
    }
    return best.value_or(places.first());
}

QList<QRect> PiPViewCoordinator::controlsBelow(Below what) const
{
    const bool texts = what != Below::Controls;
    QList<QRect> controls;
    QWidget* box = view_ ? view_->parentWidget() : nullptr;
    if (!box)
        return controls;
    for (QWidget* w : box->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w)
            || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
        const auto* label = qobject_cast<QLabel*>(w);
        const bool wanted = texts ? label && !label->text().trimmed().isEmpty() : control;
        if (!wanted || w == view_ || view_->isAncestorOf(w) || !w->isVisible())
            continue;
        if (what == Below::FixedTexts
            && std::any_of(roomGiven_.begin(), roomGiven_.end(),
                [w](const QPointer<QWidget>& content) { return content && content->isAncestorOf(w); }))
            continue;
        // The part of it not clipped away, by a scroll area for one.
        const QRect shown = w->visibleRegion().boundingRect();
        if (!shown.isEmpty())
            controls << shown.translated(w->mapTo(box, QPoint(0, 0)));
    }
    return controls;
}

void PiPViewCoordinator::keepClear()
{
    clearPending_ = false;
    QWidget* box = view_ ? view_->parentWidget() : nullptr;
    if (!inPiP_ || !box)
        return;
    const QList<QRect> controls = controlsBelow();
    const QList<QRect> texts = controlsBelow(Below::FixedTexts);
    const QRect card = view_->geometry();
    const bool onControl
        = std::any_of(controls.begin(), controls.end(), [&](const QRect& r) { return card.intersects(r); });
    // Off a control it has to be; off texts (a row that came under it) where
    // another place covers less, but for texts that can be scrolled out from
    // under it: chasing those would move it off what the person scrolled to.
    const QRect place = placeCard(box->size(), controls, position_, texts);
    if (onControl || (place != card && coveredArea(place, texts) < coveredArea(card, texts)))
        view_->setGeometry(place);
    makeRoomForTheCard();
}

void PiPViewCoordinator::makeRoomForTheCard()
{
    QWidget* box = view_ ? view_->parentWidget() : nullptr;
    if (!inPiP_ || !box)
        return;
    const QRect card = view_->geometry();
    QList<QPointer<QWidget>> given;
    for (QScrollArea* area : box->findChildren<QScrollArea*>()) {
        // Only a content the area sizes grows by its margins; one of a fixed
        // size would squeeze its rows into them instead.
        QWidget* content = area->widget();
        if (!content || !area->widgetResizable() || view_->isAncestorOf(area) || !area->isVisible())
            continue;
        const QRect port(area->viewport()->mapTo(box, QPoint(0, 0)), area->viewport()->size());
        const QRect under = port.intersected(card);
        int above = 0;
        int below = 0;
        if (!under.isEmpty()) {
            if (under.center().y() < port.center().y())
                above = under.bottom() + 1 - port.top() + kMargin;
            else
                below = port.bottom() + 1 - under.top() + kMargin;
        }
        setRoom(content, above, below);
        if (above > 0 || below > 0)
            given << content;
    }
    for (const QPointer<QWidget>& content : std::as_const(roomGiven_))
        if (content && !given.contains(content))
            setRoom(content, 0, 0);
    roomGiven_ = given;
}

void PiPViewCoordinator::takeBackRoom()
{
    for (const QPointer<QWidget>& content : std::as_const(roomGiven_))
        if (content)
            setRoom(content, 0, 0);
    roomGiven_.clear();
}

bool PiPViewCoordinator::eventFilter(QObject* watched, QEvent* event)
{
    // Something of the screen below came, went or moved (a sheet that slides
    // up, say): once things settle, the card leaves its controls free again.
    const QEvent::Type type = event->type();
    if (inPiP_ && !clearPending_ && view_
        && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::Hide)) {
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* box = view_->parentWidget();
        // A scroll area's content moving is the person scrolling it under the
        // card, to bring something out from under it: the card stays put.
        QWidget* port = w ? w->parentWidget() : nullptr;
        auto* area = qobject_cast<QScrollArea*>(port ? port->parentWidget() : nullptr);
        const bool scrolled = type == QEvent::Move && area && area->widget() == w;
        if (w && box && !scrolled && w != view_ && !view_->isAncestorOf(w) && box->isAncestorOf(w)) {
            clearPending_ = true;
            QMetaObject::invokeMethod(this, &PiPViewCoordinator::keepClear, Qt::QueuedConnection);
        }
    }
    return false;
}

void PiPViewCoordinator::enterPictureInPicture()
{
    if (!view_ || inPiP_)
        return;
    if (container_ && view_->parentWidget() != container_)
        view_->setParent(container_);
    // The card floats over the screen below: it leaves that screen's controls
    // free to tap where it can, now and as that screen changes.
    if (QWidget* box = view_->parentWidget())
        view_->setGeometry(placeCard(box->size(), controlsBelow(), position_, controlsBelow(Below::Texts)));
    else
        view_->setGeometry(cardFrame());
    qApp->installEventFilter(this);
    ViewLayer::setClipsToBounds(view_, true);
    ViewLayer::setCornerRadius(view_, 12);
    ViewLayer::setBorder(view_, 1, hostpalette::css(hostpalette::whiteAlpha20));
    ViewLayer::setZPosition(view_, 1);
    new PanGesture(view_, this);
    view_->show();
    view_->raise();
    inPiP_ = true;
    makeRoomForTheCard();
}

void PiPViewCoordinator::exitPictureInPicture()
{
    inPiP_ = false;
    qApp->removeEventFilter(this);
    takeBackRoom();
}

void PiPViewCoordinator::restoreRequested()
{
    if (!inPiP_)
        return;
    if (delegate_)
        delegate_->exitPictureInPicture();
}

} // namespace conference
