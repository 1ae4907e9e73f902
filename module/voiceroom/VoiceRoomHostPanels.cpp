#include "VoiceRoomHostPanels.h"

#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

SheetEntry entry(
    const char* key, const char* title, const char* subtitle, SheetEntry::Tone tone, SheetEntry::Action action)
{
    return { QLatin1String(key), str(title), str(subtitle), tone, action };
}

QColor toneColor(SheetEntry::Tone tone)
{
    switch (tone) {
    case SheetEntry::Tone::Green:
        return palette::voiceRoom::green;
    case SheetEntry::Tone::Red:
        return palette::voiceRoom::red;
    case SheetEntry::Tone::Pink:
        return palette::voiceRoom::pink;
    case SheetEntry::Tone::Grey:
        return palette::voiceRoom::grey;
    case SheetEntry::Tone::Cancel:
        return palette::voiceRoom::cancelGrey;
    case SheetEntry::Tone::Default:
        break;
    }
    return palette::white;
}

// A small avatar painted by the room's rules.
class AvatarDot : public QWidget {
public:
    AvatarDot(int size, QString url, QString name, QWidget* parent)
        : QWidget(parent)
        , url_(std::move(url))
        , name_(std::move(name))
    {
        setFixedSize(size, size);
        repaintOnAvatars(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintRoomAvatar(p, QRectF(rect()), this, url_, name_, QString());
    }

private:
    QString url_, name_;
};

class EntryTile : public QWidget {
public:
    EntryTile(const SheetEntry& e, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
        , inert_(e.action == SheetEntry::Action::None)
    {
        setObjectName(QStringLiteral("sheetEntry.") + e.key);
        setAttribute(Qt::WA_StyledBackground);
        setEnabled(!inert_);
        setCursor(inert_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
        const QColor main = inert_ ? palette::voiceRoom::grey : toneColor(e.tone);
        const QColor sub = inert_                 ? palette::voiceRoom::grey
            : e.tone == SheetEntry::Tone::Default ? palette::voiceRoom::greyBlue
                                                  : withAlpha(main, 0.85);
        setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 14px; }")
                .arg(objectName().replace(QLatin1Char('.'), QStringLiteral("\\.")),
                    withAlpha(palette::white, 0.06).name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(e.title, this);
        title->setObjectName(objectName() + QStringLiteral(".title"));
        title->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(main.name()));
        auto* subtitle = new QLabel(e.subtitle, this);
        subtitle->setWordWrap(true);
        subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(sub.name(QColor::HexArgb)));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(QStringLiteral("›"), this);
        chevron->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(main.name()));
        row->addWidget(chevron);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!inert_ && onTap_ && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
    bool inert_;
};

} // namespace

QList<SheetEntry> hostSheetEntries(const VoiceRoomPageState& s)
{
    using T = SheetEntry::Tone;
    using A = SheetEntry::Action;
    QList<SheetEntry> list;
    if (!s._isHost())
        return list;
    const bool live = s._isLive();
    if (live && !s._conferenceAudioOn && !s._hostAudioConnecting)
        list.append(entry("connectAudio", "voiceroomPage.sheetConnectAudio", "voiceroomPage.sheetConnectAudioSub",
            T::Green, A::ConnectAudio));
    if (s._autoStartStreamPending || s._roomStarting)
        list.append(
            entry("connecting", "voiceroomPage.sheetConnecting", "voiceroomPage.sheetConnectingSub", T::Grey, A::None));
    else if (live)
        list.append(entry("stopLive", "voiceroomPage.sheetStopLive", "voiceroomPage.sheetStopLiveSub", T::Red,
            s._stoppingStream ? A::None : A::StopLive));
    else
        list.append(entry("startLive", "voiceroomPage.sheetStartLive", "voiceroomPage.sheetStartLiveSub", T::Green,
            s._stoppingStream ? A::None : A::StartLive));
    const bool chatMuted = s._snapshot && s._snapshot->chatMuted;
    const A toggle = s._togglingChatMute ? A::None : A::ToggleChat;
    if (chatMuted)
        list.append(entry(
            "unmuteChat", "voiceroomPage.sheetUnmuteChat", "voiceroomPage.sheetUnmuteChatSub", T::Default, toggle));
    else
        list.append(
            entry("muteChat", "voiceroomPage.sheetMuteChat", "voiceroomPage.sheetMuteChatSub", T::Default, toggle));
    list.append(entry("clearChat", "voiceroomPage.sheetClear", "voiceroomPage.sheetClearSub", T::Red,
        s._clearingMessages ? A::None : A::ClearChat));
    const bool musicOn = s._snapshot && s._snapshot->bgm.active;
    const A music = s._bgmActionBusy ? A::None : A::Music;
    if (musicOn)
        list.append(entry("music", "voiceroomPage.sheetMusicOn", "voiceroomPage.sheetMusicOnSub", T::Pink, music));
    else
        list.append(entry("music", "voiceroomPage.sheetMusic", "voiceroomPage.sheetMusicSub", T::Default, music));
    list.append(entry(
        "background", "voiceroomPage.sheetBackground", "voiceroomPage.sheetBackgroundSub", T::Default, A::Background));
    if (s._myId() == VoiceRoomPageState::developerUserId()) {
        if (s._conferenceAudioOn)
            list.append(entry(
                "confera", "voiceroomPage.conferaTitle", "voiceroomPage.sheetConferaSub", T::Default, A::Confera));
        else
            list.append(
                entry("confera", "voiceroomPage.conferaTitle", "voiceroomPage.audioNotConnected", T::Grey, A::None));
    }
    return list;
}

QList<SheetEntry> guestSheetEntries(bool muted)
{
    using T = SheetEntry::Tone;
    using A = SheetEntry::Action;
    QList<SheetEntry> list;
    if (muted)
        list.append(
            entry("mute", "voiceroomPage.guestAlreadyMuted", "voiceroomPage.guestAlreadyMutedSub", T::Grey, A::None));
    else
        list.append(entry("mute", "voiceroomPage.guestMute", "voiceroomPage.guestMuteSub", T::Default, A::MuteGuest));
    list.append(entry("kick", "voiceroomPage.guestKick", "voiceroomPage.guestKickSub", T::Red, A::KickGuest));
    list.append(entry("cancel", "voiceroomPage.guestCancel", "voiceroomPage.guestCancelSub", T::Cancel, A::Cancel));
    return list;
}

QWidget* sheetEntryTile(const SheetEntry& e, std::function<void()> onTap, QWidget* parent)
{
    return new EntryTile(e, std::move(onTap), parent);
}

VoiceRoomHostRequests::VoiceRoomHostRequests(QWidget* parent)
    : QWidget(parent)
    , rows_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("requestPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#requestPanel { background: %1; border-radius: 14px; border: 1px solid %2; }")
            .arg(withAlpha(palette::voiceRoom::seatEmpty, 0.92).name(QColor::HexArgb),
                withAlpha(palette::voiceRoom::pink, 0.3).name(QColor::HexArgb)));
    rows_->setContentsMargins(12, 10, 12, 10);
    rows_->setSpacing(8);
}

void VoiceRoomHostRequests::setRequests(const QList<SpeakerRequest>& requests)
{
    for (QWidget* w : std::as_const(shown_))
        delete w;
    shown_.clear();
    auto* head = new QWidget(this);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(str("voiceroomPage.requestsTitle"), head);
    title->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 14px; font-weight: 700;")));
    auto* badge = new QLabel(QString::number(requests.size()), head);
    badge->setObjectName(QStringLiteral("requestCount"));
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 7px; font-size: 11px;")
            .arg(palette::white.name(), palette::voiceRoom::pink.name()));
    headRow->addWidget(title);
    headRow->addWidget(badge);
    headRow->addStretch(1);
    rows_->addWidget(head);
    shown_.append(head);
    for (int i = 0; i < requests.size(); ++i) {
        const SpeakerRequest& r = requests[i];
        const QString name = r.nickname.value_or(QString()).isEmpty() ? r.userId : *r.nickname;
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new AvatarDot(38, r.avatar.value_or(QString()), name, row));
        auto* label = new QLabel(name, row);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 13px;")));
        line->addWidget(label, 1);
        auto* reject = new QPushButton(str("voiceroomPage.reject"), row);
        reject->setObjectName(QStringLiteral("requestPanel.reject%1").arg(i));
        reject->setFlat(true);
        reject->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; font-size: 13px; padding: 4px 8px; }")
                .arg(palette::voiceRoom::greyBlue.name()));
        auto* approve = new QPushButton(str("voiceroomPage.approve"), row);
        approve->setObjectName(QStringLiteral("requestPanel.approve%1").arg(i));
        approve->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 12px; border: none;"
                           " font-size: 13px; padding: 4px 12px; }")
                .arg(palette::white.name(), palette::voiceRoom::pink.name()));
        const QString uid = r.userId;
        connect(reject, &QPushButton::clicked, this, [this, uid] { emit rejectTapped(uid); });
        connect(approve, &QPushButton::clicked, this, [this, uid] { emit approveTapped(uid); });
        line->addWidget(reject);
        line->addWidget(approve);
        rows_->addWidget(row);
        shown_.append(row);
    }
    adjustSize();
}

} // namespace voiceroom
