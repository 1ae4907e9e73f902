#include "VoiceRoomSeatGrid.h"

#include "VoiceRoomPageWidgets.h"
#include "companions/Avatar.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

QColor toneColor(SeatTone tone)
{
    switch (tone) {
    case SeatTone::Connecting:
        return withAlpha(palette::voiceRoom::pink, 0.8);
    case SeatTone::Offline:
        return palette::voiceRoom::red;
    case SeatTone::NotInMeeting:
        return palette::voiceRoom::amber;
    case SeatTone::Dim:
        return palette::voiceRoom::dim;
    case SeatTone::Me:
        return palette::voiceRoom::pink;
    case SeatTone::Normal:
        return palette::white;
    }
    return palette::white;
}

} // namespace

VoiceRoomSeatTile::VoiceRoomSeatTile(int index, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("seat%1").arg(index));
    tile_.index = index;
    setMinimumSize(60, 80);
    repaintOnAvatars(this);
}

int VoiceRoomSeatTile::pulseDurationMs(double level)
{
    const double l = std::clamp(level, 0.0, 1.0);
    return int(std::lround((1 - l) * 700 + 700));
}

void VoiceRoomSeatTile::setTile(const SeatTile& tile)
{
    // A pulse keeps its period unless the level moved by more than 0.1.
    if (std::abs(tile.level - shownLevel_) > 0.1) {
        shownLevel_ = tile.level;
        pulseMs_ = pulseDurationMs(tile.level);
    }
    tile_ = tile;
    setCursor(tile.tap == SeatTap::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setAccessibleName(tile.name);
    // What the name line reads, for whoever reads the screen by its texts.
    setProperty("text", tile.name);
    update();
}

void VoiceRoomSeatTile::setPhase(double seconds)
{
    seconds_ = seconds;
    update();
}

void VoiceRoomSeatTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit tapped(tile_);
}

void VoiceRoomSeatTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, 34);
    const QRectF circle(centre.x() - 28, centre.y() - 28, 56, 56);
    const QColor pink = palette::voiceRoom::pink;

    if (tile_.joining) {
        const double v = std::fmod(seconds_ / 2.0, 1.0);
        for (double phase : { v, std::fmod(v + 0.5, 1.0) }) {
            const double d = 56 + 4 * phase;
            p.setPen(QPen(withAlpha(pink, (1 - phase) * 0.55), 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, d / 2, d / 2);
        }
        p.setPen(QPen(withAlpha(pink, 0.6), 1.5));
        p.drawEllipse(circle);
        const QRectF inner(centre.x() - 26, centre.y() - 26, 52, 52);
        if (tile_.seat && !tile_.seat->avatar.value_or(QString()).isEmpty()) {
            paintRoomAvatar(p, inner, this, *tile_.seat->avatar, tile_.displayName(),
                companions::userAvatarCacheKey(tile_.seat->userId));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(palette::voiceRoom::joiningTile);
            p.drawEllipse(inner);
            p.setPen(palette::voiceRoom::grey);
            p.drawText(inner, Qt::AlignCenter, QStringLiteral("👤"));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette::black, 0.4));
        p.drawEllipse(inner);
    } else {
        // Speaking ring.
        const double level = std::clamp(tile_.level, 0.0, 1.0);
        if (level > 0.02) {
            const double t = std::fmod(seconds_ * 1000.0 / pulseMs_, 2.0);
            const double a = easeInOut(t <= 1 ? t : 2 - t);
            const QColor green = palette::voiceRoom::green;
            const double spread = 1 + level * 5 * a;
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(green, std::clamp(0.2 + level * 0.5 * a, 0.0, 1.0) * 0.5));
            p.drawEllipse(centre, 30 + spread, 30 + spread);
            p.setPen(QPen(withAlpha(green, std::clamp(0.4 + level * 0.6 * a, 0.0, 1.0)), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, 30, 30);
        }
        // Seat circle.
        QColor fill = tile_.fill == SeatFill::Pending ? withAlpha(pink, 0.15)
            : tile_.fill == SeatFill::Occupied        ? palette::voiceRoom::seatFill
                                                      : withAlpha(palette::voiceRoom::seatEmpty, 0.6);
        QPen border(Qt::NoPen);
        const double width = tile_.border == SeatBorder::Pending || tile_.border == SeatBorder::Me ? 2 : 1.5;
        switch (tile_.border) {
        case SeatBorder::Pending:
            border = QPen(withAlpha(pink, 0.6), width);
            break;
        case SeatBorder::Me:
            border = QPen(pink, width);
            break;
        case SeatBorder::HostSlot:
            border = QPen(withAlpha(palette::voiceRoom::gold, 0.6), width);
            break;
        case SeatBorder::Open:
            border = QPen(palette::voiceRoom::dim, width);
            break;
        case SeatBorder::None:
            break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        if (tile_.seat) {
            paintRoomAvatar(p, circle, this, tile_.seat->avatar.value_or(QString()), tile_.displayName(),
                tile_.seat->userId.isEmpty() ? QString() : companions::userAvatarCacheKey(tile_.seat->userId));
        } else if (tile_.icon == SeatIcon::Spinner) {
            p.setPen(QPen(pink, 2));
            p.drawArc(
                QRectF(centre.x() - 10, centre.y() - 10, 20, 20), int(seconds_ * 360 * 16) % (360 * 16), 270 * 16);
        } else if (tile_.icon != SeatIcon::None) {
            const QColor c = tile_.iconTone == SeatIconTone::Pink ? pink
                : tile_.iconTone == SeatIconTone::Open            ? palette::voiceRoom::seatIcon
                                                                  : palette::voiceRoom::dim;
            QFont f = p.font();
            f.setPixelSize(22);
            p.setFont(f);
            p.setPen(c);
            const QString glyph = tile_.icon == SeatIcon::Hourglass ? QStringLiteral("⏳")
                : tile_.icon == SeatIcon::MicOff                    ? QStringLiteral("🎙")
                                                                    : QStringLiteral("+");
            p.drawText(circle, Qt::AlignCenter, glyph);
        }
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }

    // Corner mark.
    if (tile_.mark != SeatMark::None) {
        const QColor c = tile_.mark == SeatMark::Offline ? palette::voiceRoom::red
            : tile_.mark == SeatMark::NotInMeeting       ? palette::voiceRoom::amber
            : tile_.mark == SeatMark::Muted              ? palette::voiceRoom::grey
                                                         : palette::voiceRoom::green;
        const QRectF mark(circle.right() - 16, circle.bottom() - 16, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(mark);
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(palette::white);
        const QString glyph = tile_.mark == SeatMark::Offline ? QStringLiteral("⚠")
            : tile_.mark == SeatMark::NotInMeeting            ? QStringLiteral("⊘")
            : tile_.mark == SeatMark::Muted                   ? QStringLiteral("✕")
                                                              : QStringLiteral("♪");
        p.drawText(mark, Qt::AlignCenter, glyph);
    }

    // Name line and the host line.
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(tile_.isMe);
    p.setFont(f);
    p.setPen(toneColor(tile_.tone));
    const QRectF nameBox(2, circle.bottom() + 6, width() - 4, 16);
    p.drawText(
        nameBox, Qt::AlignHCenter | Qt::AlignTop, p.fontMetrics().elidedText(tile_.name, Qt::ElideRight, width() - 4));
    if (tile_.hostLine) {
        QFont h = p.font();
        h.setPixelSize(10);
        h.setBold(false);
        p.setFont(h);
        p.setPen(palette::voiceRoom::gold);
        p.drawText(
            QRectF(2, nameBox.bottom(), width() - 4, 14), Qt::AlignHCenter | Qt::AlignTop, str("voiceroomPage.host"));
    }
}

VoiceRoomSeatGrid::VoiceRoomSeatGrid(QWidget* parent)
    : QWidget(parent)
    , guests_(new QLabel(this))
    , visitors_(new QLabel(this))
    , coins_(new QLabel(this))
    , clock_(new QLabel(this))
    , grid_(new QGridLayout)
    , animation_(new QTimer(this))
{
    setObjectName(QStringLiteral("seatGrid"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* heading = new QLabel(str("voiceroomPage.seatsTitle"), this);
    heading->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 15px; font-weight: 700;")));
    guests_->setObjectName(QStringLiteral("guestCount"));
    guests_->setStyleSheet(chipStyle(palette::voiceRoom::pink));
    visitors_->setObjectName(QStringLiteral("visitorPill"));
    visitors_->setStyleSheet(chipStyle(palette::voiceRoom::statGreen));
    coins_->setObjectName(QStringLiteral("giftCoinPill"));
    coins_->setStyleSheet(chipStyle(palette::voiceRoom::statGold));
    clock_->setObjectName(QStringLiteral("roomClock"));
    clock_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(palette::voiceRoom::greyBlue.name()));
    title->addWidget(heading);
    title->addWidget(guests_);
    title->addWidget(visitors_);
    title->addWidget(coins_);
    title->addStretch(1);
    title->addWidget(clock_);
    column->addLayout(title);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(16);
    column->addLayout(grid_);
    animation_->setInterval(50);
    connect(animation_, &QTimer::timeout, this, &VoiceRoomSeatGrid::tick);
    elapsed_.start();
}

void VoiceRoomSeatGrid::setTiles(
    const QList<SeatTile>& tiles, int guests, qint64 visitors, qint64 giftCoins, const QString& clock)
{
    while (tiles_.size() > tiles.size())
        delete tiles_.takeLast();
    while (tiles_.size() < tiles.size()) {
        auto* tile = new VoiceRoomSeatTile(int(tiles_.size()), this);
        connect(tile, &VoiceRoomSeatTile::tapped, this, &VoiceRoomSeatGrid::tileTapped);
        grid_->addWidget(tile, int(tiles_.size()) / 4, int(tiles_.size()) % 4);
        tiles_.append(tile);
    }
    bool moving = false;
    for (int i = 0; i < tiles.size(); ++i) {
        tiles_[i]->setTile(tiles[i]);
        moving = moving || tiles_[i]->animated() || tiles[i].icon == SeatIcon::Spinner;
    }
    for (int c = 0; c < 4; ++c)
        grid_->setColumnStretch(c, 1);
    guests_->setText(str("voiceroomPage.guestCount").arg(guests));
    visitors_->setVisible(visitors > 0);
    visitors_->setText(QStringLiteral("👥 ") + str("voiceroomPage.visitors").arg(compactNumber(visitors)));
    coins_->setVisible(giftCoins > 0);
    coins_->setText(QStringLiteral("🎁 ") + str("voiceroomPage.giftCoins").arg(compactNumber(giftCoins)));
    clock_->setText(QStringLiteral("🕒 ") + clock);
    if (moving && !animation_->isActive())
        animation_->start();
    else if (!moving)
        animation_->stop();
}

void VoiceRoomSeatGrid::tick()
{
    const double seconds = elapsed_.elapsed() / 1000.0;
    for (VoiceRoomSeatTile* tile : std::as_const(tiles_)) {
        if (tile->animated() || tile->tile().icon == SeatIcon::Spinner)
            tile->setPhase(seconds);
    }
}

} // namespace voiceroom
