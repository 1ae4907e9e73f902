#pragma once
// The host's controls: the entries of the host's action sheet and of the
// sheet for one guest (decided without widgets), the sheet entry tile, and the
// panel of pending requests to speak with approve and reject (rows in the
// requests' order: "requestPanel.approve<i>", "requestPanel.reject<i>").
#include "meeting/api/VoiceRoomRecords.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace voiceroom {

class VoiceRoomPageState;

struct SheetEntry {
    enum class Action {
        None,
        ConnectAudio,
        StopLive,
        StartLive,
        ToggleChat,
        ClearChat,
        Music,
        Background,
        Confera,
        MuteGuest,
        KickGuest,
        Cancel
    };
    QString key; // object name "sheetEntry.<key>"
    QString title;
    QString subtitle;
    enum class Tone { Default, Green, Red, Pink, Grey, Cancel } tone = Tone::Default;
    Action action = Action::None; // None: inert
};

// The host's action sheet for the room's current state; empty for others.
QList<SheetEntry> hostSheetEntries(const VoiceRoomPageState& state);
// The three entries of a guest's sheet.
QList<SheetEntry> guestSheetEntries(bool muted);

// One full-width entry tile; taps call onTap unless the entry is inert.
QWidget* sheetEntryTile(const SheetEntry& entry, std::function<void()> onTap, QWidget* parent);

class VoiceRoomHostRequests : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomHostRequests(QWidget* parent = nullptr);
    void setRequests(const QList<SpeakerRequest>& requests);

signals:
    void approveTapped(const QString& userId);
    void rejectTapped(const QString& userId);

private:
    QVBoxLayout* rows_;
    QList<QWidget*> shown_;
};

} // namespace voiceroom
