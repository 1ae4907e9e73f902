#include "VoiceRoomPageWidgets.h"

#include "companions/Avatar.h"
#include "kit/Palette.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace voiceroom {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor DefaultAvatarCircle::color(const QString& name)
{
    const QList<QColor> colors = palette::list(palette::voiceRoom::avatarColors);
    if (name.isEmpty())
        return colors.first();
    return colors.at(name.at(0).unicode() % colors.size());
}

QString DefaultAvatarCircle::letter(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("?") : QString(name.at(0)).toUpper();
}

void DefaultAvatarCircle::paint(QPainter& painter, const QRectF& rect, const QString& name)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(name));
    painter.drawEllipse(rect);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, int(rect.width() * 0.4)));
    painter.setFont(font);
    painter.setPen(palette::white);
    painter.drawText(rect, Qt::AlignCenter, letter(name));
    painter.restore();
}

void paintRoomAvatar(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url,
    const QString& name, const QString& key)
{
    DefaultAvatarCircle::paint(painter, rect, name);
    if (url.isEmpty())
        return;
    const QPixmap picture = companions::AvatarCache::of(view).picture(url, key, int(rect.width() * 2));
    if (picture.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(rect);
    painter.setClipPath(clip);
    // Cover: crop the picture's longer side.
    const QSizeF size = picture.size();
    const double scale = std::max(rect.width() / size.width(), rect.height() / size.height());
    const QSizeF shown = size * scale;
    painter.drawPixmap(QRectF(rect.center().x() - shown.width() / 2, rect.center().y() - shown.height() / 2,
                           shown.width(), shown.height()),
        picture, QRectF(QPointF(0, 0), size));
    painter.restore();
}

void paintSafeAvatar(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url,
    const QString& name, const QString& userId)
{
    const QString address = url.trimmed();
    const QString id = userId.trimmed();
    if (!address.isEmpty())
        paintRoomAvatar(painter, rect, view, address, name, QString());
    else if (!id.isEmpty())
        paintRoomAvatar(painter, rect, view, companions::userAvatarUrl(id), name, companions::userAvatarCacheKey(id));
    else
        DefaultAvatarCircle::paint(painter, rect, name);
}

void repaintOnAvatars(QWidget* view)
{
    QObject::connect(&companions::AvatarCache::of(view), &companions::AvatarCache::pictureReady, view,
        [view](const QString&) { view->update(); });
}

RoomIconButton::RoomIconButton(const QString& objectName, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setFixedSize(40, 38);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
}

void RoomIconButton::set(const QString& glyph, const QColor& color, const QString& label, bool loading)
{
    glyph_ = glyph;
    color_ = color;
    loading_ = loading;
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void RoomIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(palette::white, 0.12), 1));
    p.setBrush(withAlpha(palette::black, 0.35));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (loading_) {
        p.setPen(QPen(color_, 2));
        p.drawArc(QRectF(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16), 0, 270 * 16);
        return;
    }
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignCenter, glyph_);
}

QString chipStyle(const QColor& color, int radius)
{
    return QStringLiteral("QLabel, QPushButton { color: %1; background: %2; border-radius: %3px; padding: 3px 8px;"
                          " font-size: 11px; font-weight: 600; border: none; }")
        .arg(color.name(QColor::HexArgb), withAlpha(color, 0.18).name(QColor::HexArgb))
        .arg(radius);
}

RoomOverlay::RoomOverlay(QWidget* room, bool atBottom, const QString& objectName)
    : QWidget(room)
    , card_(new QWidget(this))
    , body_(new QVBoxLayout(card_))
    , atBottom_(atBottom)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1 { background: %2; }")
            .arg(objectName, withAlpha(palette::black, 0.55).name(QColor::HexArgb)));
    card_->setObjectName(objectName + QStringLiteral(".card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    body_->setContentsMargins(18, 16, 18, 18);
    body_->setSpacing(10);
    room->installEventFilter(this);
    place();
    show();
    raise();
}

RoomOverlay::~RoomOverlay()
{
    if (!done_) {
        done_ = true;
        emit closed(false);
    }
}

void RoomOverlay::close(bool result)
{
    if (done_)
        return;
    done_ = true;
    emit closed(result);
    hide();
    deleteLater();
}

void RoomOverlay::mousePressEvent(QMouseEvent* event)
{
    if (!card_->geometry().contains(event->position().toPoint()))
        close(false);
}

bool RoomOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return false;
}

void RoomOverlay::place()
{
    const QWidget* room = parentWidget();
    setGeometry(room->rect());
    const int width = atBottom_ ? room->width() : room->width() - 72;
    card_->setFixedWidth(width);
    // Widgets added to a shown card show only on the next turn of the event
    // loop; until then the layout counts them as absent.
    for (QWidget* child : card_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
    body_->activate();
    const int wanted = body_->hasHeightForWidth() ? body_->totalHeightForWidth(width) : body_->totalSizeHint().height();
    const int height = std::min(wanted, room->height() - 40);
    card_->resize(width, height);
    card_->move(atBottom_ ? 0 : 36, atBottom_ ? room->height() - height : (room->height() - height) / 2);
}

} // namespace voiceroom
