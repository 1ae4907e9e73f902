#pragma once
// The room's header row: the title, the listener chip (three avatars and the
// count), the music icon slot, one status element (the listener's audio
// badge, "connecting", "LIVE", "ended" or "not live"), minimise and exit.
#include "meeting/api/VoiceRoomRecords.h"

#include <QPushButton>
#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace voiceroom {

class VoiceRoomPageState;

enum class HeaderStatus { AudioFailed, AudioBuffering, AudioListening, Connecting, Live, Ended, NotLive };

// The header's one status element for the room's state.
HeaderStatus headerStatusOf(const VoiceRoomPageState& state);

class VoiceRoomListenerChip : public QPushButton {
public:
    explicit VoiceRoomListenerChip(QWidget* parent = nullptr);
    void setListeners(const QList<ListenerInfo>& listeners, qint64 count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ListenerInfo> shown_;
    QString count_;
};

class VoiceRoomHeader : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomHeader(QWidget* parent = nullptr);
    void refresh(const VoiceRoomPageState& state);
    // Where the music icon goes (the music panel fills it).
    QHBoxLayout* musicSlot() const { return musicSlot_; }
    HeaderStatus status() const { return status_; }

signals:
    void listenersTapped();
    void audioRetryTapped();
    void minimizeTapped();
    void exitTapped();

private:
    QLabel* title_;
    VoiceRoomListenerChip* listeners_;
    QHBoxLayout* musicSlot_;
    QPushButton* statusChip_;
    QPushButton* minimize_;
    QPushButton* exit_;
    HeaderStatus status_ = HeaderStatus::NotLive;
};

} // namespace voiceroom
