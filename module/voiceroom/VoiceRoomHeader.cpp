#include "VoiceRoomHeader.h"

#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "VoiceRoomSeatTiles.h"
#include "companions/Avatar.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

QPushButton* squareButton(const QString& name, const QString& glyph, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 10px; border: none;"
                                         " font-size: 15px; }")
            .arg(color.name(QColor::HexArgb), withAlpha(palette::black, 0.35).name(QColor::HexArgb)));
    return button;
}

// The picture-in-picture mark of the minimise button: a frame with a small
// filled window in its lower right corner.
class PipButton : public QPushButton {
public:
    explicit PipButton(QWidget* parent)
        : QPushButton(parent)
    {
        setObjectName(QStringLiteral("minimizeButton"));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette::black, 0.35));
        p.drawRoundedRect(rect(), 10, 10);
        p.setPen(QPen(palette::white, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 10, 16, 12), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::white);
        p.drawRoundedRect(QRectF(15, 15.5, 7, 5), 1, 1);
    }
};

} // namespace

HeaderStatus headerStatusOf(const VoiceRoomPageState& s)
{
    if (s._isListener() && s._isLive()) {
        if (s._audienceError)
            return HeaderStatus::AudioFailed;
        if (s._audienceBuffering || !s._audiencePlaying)
            return HeaderStatus::AudioBuffering;
        return HeaderStatus::AudioListening;
    }
    if (s._roomStarting || (s._isHost() && s._autoStartStreamPending))
        return HeaderStatus::Connecting;
    if (s._isLive())
        return HeaderStatus::Live;
    return s._stoppedByHost ? HeaderStatus::Ended : HeaderStatus::NotLive;
}

VoiceRoomListenerChip::VoiceRoomListenerChip(QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("listenerChip"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(28);
    repaintOnAvatars(this);
}

void VoiceRoomListenerChip::setListeners(const QList<ListenerInfo>& listeners, qint64 count)
{
    shown_ = listeners.mid(0, 3);
    count_ = listenerCountText(count);
    const int stack = shown_.isEmpty() ? 0 : int(shown_.size()) * 16 + 6;
    setFixedWidth(stack + fontMetrics().horizontalAdvance(count_) + 22);
    setAccessibleName(count_);
    update();
}

void VoiceRoomListenerChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(palette::black, 0.35));
    p.drawRoundedRect(rect(), 14, 14);
    double x = 6;
    for (const ListenerInfo& l : std::as_const(shown_)) {
        const QRectF r(x, 3, 22, 22);
        paintRoomAvatar(p, r, this, l.avatar, l.nickname,
            l.userId.isEmpty() ? QString() : companions::userAvatarCacheKey(l.userId));
        p.setPen(QPen(palette::voiceRoom::page, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        x += 16;
    }
    const double textX = shown_.isEmpty() ? 10 : x + 12;
    p.setPen(palette::white);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignVCenter | Qt::AlignLeft, count_);
}

VoiceRoomHeader::VoiceRoomHeader(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , listeners_(new VoiceRoomListenerChip(this))
    , musicSlot_(new QHBoxLayout)
    , statusChip_(new QPushButton(this))
    , minimize_(new PipButton(this))
    , exit_(squareButton(QStringLiteral("exitButton"), QStringLiteral("✕"), palette::voiceRoom::red, this))
{
    setObjectName(QStringLiteral("roomHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(8);
    title_->setObjectName(QStringLiteral("roomTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 17px; font-weight: 700;")));
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusChip_->setObjectName(QStringLiteral("statusChip"));
    minimize_->setToolTip(str("voiceroomPage.minimize"));
    exit_->setToolTip(str("voiceroomPage.exit"));
    row->addWidget(title_, 1);
    row->addWidget(listeners_);
    row->addLayout(musicSlot_);
    row->addWidget(statusChip_);
    row->addWidget(minimize_);
    row->addWidget(exit_);
    connect(listeners_, &QPushButton::clicked, this, &VoiceRoomHeader::listenersTapped);
    connect(statusChip_, &QPushButton::clicked, this, [this] {
        if (status_ == HeaderStatus::AudioFailed)
            emit audioRetryTapped();
    });
    connect(minimize_, &QPushButton::clicked, this, &VoiceRoomHeader::minimizeTapped);
    connect(exit_, &QPushButton::clicked, this, &VoiceRoomHeader::exitTapped);
}

void VoiceRoomHeader::refresh(const VoiceRoomPageState& s)
{
    const QString title = s._snapshot ? s._snapshot->meetingName : s.roomTitle();
    title_->setText(title_->fontMetrics().elidedText(title, Qt::ElideRight, std::max(40, title_->width())));
    title_->setToolTip(title);
    listeners_->setVisible(s._snapshot.has_value());
    if (s._snapshot)
        listeners_->setListeners(s._snapshot->listeners, s._snapshot->listenerCount);
    status_ = headerStatusOf(s);
    QString text;
    QColor color;
    switch (status_) {
    case HeaderStatus::AudioFailed:
        text = QStringLiteral("⚠ ") + str("voiceroomPage.audioFailed");
        color = palette::voiceRoom::red;
        break;
    case HeaderStatus::AudioBuffering:
        text = QStringLiteral("◌ ") + str("voiceroomPage.audioBuffering");
        color = palette::voiceRoom::slate;
        break;
    case HeaderStatus::AudioListening:
        text = QStringLiteral("♫ ") + str("voiceroomPage.audioListening");
        color = palette::voiceRoom::green;
        break;
    case HeaderStatus::Connecting:
        text = QStringLiteral("◌ ") + str("voiceroomPage.statusConnecting");
        color = palette::voiceRoom::grey;
        break;
    case HeaderStatus::Live:
        text = str("voiceroomPage.statusLive");
        color = palette::voiceRoom::pink;
        break;
    case HeaderStatus::Ended:
        text = str("voiceroomPage.statusEnded");
        color = palette::voiceRoom::red;
        break;
    case HeaderStatus::NotLive:
        text = str("voiceroomPage.statusNotLive");
        color = palette::voiceRoom::grey;
        break;
    }
    statusChip_->setText(text);
    const bool solid = status_ == HeaderStatus::AudioFailed || status_ == HeaderStatus::AudioListening
        || status_ == HeaderStatus::AudioBuffering || status_ == HeaderStatus::Live;
    statusChip_->setStyleSheet(solid
            ? QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 10px;"
                             " padding: 3px 8px; font-size: 11px; font-weight: 700; border: none; }")
                  .arg(palette::white.name(), color.name())
            : chipStyle(color));
    statusChip_->setCursor(status_ == HeaderStatus::AudioFailed ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace voiceroom
