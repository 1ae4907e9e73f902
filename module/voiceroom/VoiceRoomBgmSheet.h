#pragma once
// The host's background-music sheet: the music address (typed, or a local
// file uploaded for it), the volume, the position of a playing piece and the
// four commands. It shows the last state the server gave, from a command's
// answer or its own refresh every second. Object names: "voiceRoomBgm.status",
// "voiceRoomBgm.url", "voiceRoomBgm.upload", "voiceRoomBgm.info",
// "voiceRoomBgm.volume", "voiceRoomBgm.progress", "voiceRoomBgm.start",
// "voiceRoomBgm.pause", "voiceRoomBgm.resume", "voiceRoomBgm.stop".
#include "VoiceRoomBgm.h"
#include "os/Timer.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace voiceroom {

class VoiceRoomBgmSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshMs = 1000;
    explicit VoiceRoomBgmSheet(VoiceRoomBgmControl* control, QWidget* parent = nullptr);

    // The platform's file picker by default; a test hands a path.
    std::function<QString()> pickFile;
    const VoiceRoomBgmStatus& shown() const { return panel_; }
    double selectedVolume() const { return selectedVolume_; }

    QCoro::Task<void> startTapped();
    QCoro::Task<void> uploadTapped();
    QCoro::Task<void> volumeReleased(double volume);
    QCoro::Task<void> seekReleased(double seconds);

private:
    QCoro::Task<void> refreshPanel();
    QCoro::Task<void> command(int which);
    void take(const std::optional<VoiceRoomBgmStatus>& state);
    void refresh();
    bool busy() const;

    QPointer<VoiceRoomBgmControl> control_;
    VoiceRoomBgmStatus panel_;
    double selectedVolume_ = 0.35;
    QString selectedTitle_;
    bool uploading_ = false, starting_ = false, updatingVolume_ = false, seeking_ = false;
    Timer refreshTimer_;

    QLabel* status_;
    QLineEdit* url_;
    QPushButton* upload_;
    QLabel* info_;
    QLabel* volumeLabel_;
    QSlider* volume_;
    QLabel* progressLabel_;
    QSlider* progress_;
    QPushButton* start_;
    QPushButton* pause_;
    QPushButton* resume_;
    QPushButton* stop_;
};

// The header's music icon: the room's music state at a glance.
class VoiceRoomBgmStatusIcon : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomBgmStatusIcon(VoiceRoomPageState* page, QWidget* parent = nullptr);
    QColor colour() const;
    bool musicOff() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<VoiceRoomPageState> page_;
};

// The host's music entry: the sheet over `context`.
void openVoiceRoomBgm(VoiceRoomPageState* page, QWidget* context);

} // namespace voiceroom
