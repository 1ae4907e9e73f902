#include "VoiceRoomBottomBar.h"

#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

} // namespace

VoiceRoomBottomBar::VoiceRoomBottomBar(QWidget* parent)
    : QWidget(parent)
    , mic_(new RoomIconButton(QStringLiteral("micButton"), this))
    , more_(new RoomIconButton(QStringLiteral("moreButton"), this))
    , connecting_(new RoomIconButton(QStringLiteral("audioConnecting"), this))
    , leave_(new RoomIconButton(QStringLiteral("leaveSeatButton"), this))
    , cancelApply_(new QPushButton(this))
    , chat_(new QPushButton(this))
    , gift_(new QPushButton(QStringLiteral("🎁"), this))
{
    setObjectName(QStringLiteral("bottomBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 12);
    row->setSpacing(8);
    more_->set(QStringLiteral("⋯"), palette::voiceRoom::greyBlue, str("voiceroomPage.more"));
    leave_->set(QStringLiteral("⏏"), palette::voiceRoom::red, str("voiceroomPage.leaveSeat"));
    connecting_->set(QString(), palette::voiceRoom::green, str("voiceroomPage.connectingAudio"), true);
    connecting_->setEnabled(false);
    cancelApply_->setObjectName(QStringLiteral("cancelApplyChip"));
    cancelApply_->setFixedHeight(38);
    cancelApply_->setCursor(Qt::PointingHandCursor);
    cancelApply_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 19px; padding: 0 12px;"
                       " font-size: 12px; border: none; }")
            .arg(palette::white.name(), withAlpha(palette::black, 0.35).name(QColor::HexArgb)));
    chat_->setObjectName(QStringLiteral("chatField"));
    chat_->setFixedHeight(38);
    chat_->setCursor(Qt::PointingHandCursor);
    chat_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chat_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 19px; padding: 0 14px;"
                                        " text-align: left; font-size: 13px; border: 1px solid %3; }")
            .arg(withAlpha(palette::white, 0.35).name(QColor::HexArgb),
                withAlpha(palette::black, 0.35).name(QColor::HexArgb),
                withAlpha(palette::white, 0.08).name(QColor::HexArgb)));
    gift_->setObjectName(QStringLiteral("giftButton"));
    gift_->setFixedSize(38, 38);
    gift_->setCursor(Qt::PointingHandCursor);
    gift_->setToolTip(str("voiceroomPage.gift"));
    gift_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border-radius: 19px; font-size: 18px; border: none; }")
            .arg(palette::voiceRoom::pink.name()));
    for (QWidget* w : std::initializer_list<QWidget*> { mic_, more_, connecting_, leave_, cancelApply_, chat_, gift_ })
        row->addWidget(w);
    connect(mic_, &QPushButton::clicked, this, &VoiceRoomBottomBar::micTapped);
    connect(more_, &QPushButton::clicked, this, &VoiceRoomBottomBar::moreTapped);
    connect(leave_, &QPushButton::clicked, this, &VoiceRoomBottomBar::leaveSeatTapped);
    connect(cancelApply_, &QPushButton::clicked, this, &VoiceRoomBottomBar::cancelApplyTapped);
    connect(chat_, &QPushButton::clicked, this, &VoiceRoomBottomBar::chatTapped);
    connect(gift_, &QPushButton::clicked, this, &VoiceRoomBottomBar::giftTapped);
}

void VoiceRoomBottomBar::refresh(const VoiceRoomPageState& s)
{
    const bool host = s._isHost();
    const bool guest = s._isSpeaker() && !host;
    mic_->setVisible(host || s._isSpeaker());
    if (s._selfMuted)
        mic_->set(QStringLiteral("🔇"), palette::voiceRoom::grey, str("voiceroomPage.unmute"));
    else
        mic_->set(QStringLiteral("🎤"), palette::voiceRoom::pink, str("voiceroomPage.mute"));
    more_->setVisible(host);
    connecting_->setVisible(guest && s._speakerAudioConnecting);
    leave_->setVisible(guest);
    const bool pending = s._isListener() && s._snapshot && s._snapshot->myRequestStatus == QStringLiteral("pending");
    cancelApply_->setVisible(pending);
    cancelApply_->setEnabled(!s._applyingSeat);
    cancelApply_->setText(
        (s._applyingSeat ? QStringLiteral("◌ ") : QStringLiteral("⏳ ")) + str("voiceroomPage.cancelApply"));
    const bool liveEnded = s._stoppedByHost && !host;
    const bool chatMuted = s._snapshot && s._snapshot->chatMuted && !host;
    chat_->setText(liveEnded ? str("voiceroomPage.chatLiveEnded")
            : chatMuted      ? str("voiceroomPage.chatMuted")
                             : str("voiceroomPage.chatHint"));
}

} // namespace voiceroom
