#pragma once
// The host's background-music sheet: the music address (typed, or a local
// file uploaded for it), the volume, the position of a playing piece and the
// four commands. It shows the last state the server gave, from a command's
// answer or its own refresh every second. Object names: "voiceRoomBgm.status",
// "voiceRoomBgm.url", "voiceRoomBgm.upload", "voiceRoomBgm.info",
// "voiceRoomBgm.volume", "voiceRoomBgm.progress", "voiceRoomBgm.start",
// "voiceRoomBgm.pause", "voiceRoomBgm.resume", "voiceRoomBgm.stop".
// Below them the device's music history: "voiceRoomBgm.history" holds a row
// per address, "voiceRoomBgm.history<i>" (a tap puts it in the address field)
// with "voiceRoomBgm.historyRename<i>" and "voiceRoomBgm.historyDelete<i>";
// the row being renamed shows "voiceRoomBgm.renameField",
// "voiceRoomBgm.renameCancel" and "voiceRoomBgm.renameSave" instead.
#include "VoiceRoomBgm.h"
#include "VoiceRoomHistory.h"
#include "os/Timer.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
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

    // The history as shown, and what its rows do.
    const QList<VoiceRoomBgmHistoryItem>& historyItems() const { return historyItems_; }
    QCoro::Task<void> loadHistory();
    void applyHistoryItem(const VoiceRoomBgmHistoryItem& item);
    void renameHistoryItem(const VoiceRoomBgmHistoryItem& item);
    void cancelRenameHistoryItem();
    QCoro::Task<void> commitRenameHistoryItem(VoiceRoomBgmHistoryItem item);
    QCoro::Task<void> deleteHistoryItem(VoiceRoomBgmHistoryItem item);
    const QString& selectedTitle() const { return selectedTitle_; }

private:
    QCoro::Task<void> refreshPanel();
    QCoro::Task<void> command(int which);
    void take(const std::optional<VoiceRoomBgmStatus>& state);
    void refresh();
    bool busy() const;
    QCoro::Task<void> rememberPlayedUrl(QString url);
    void refreshHistory();
    QWidget* historyRow(int index, const VoiceRoomBgmHistoryItem& item);

    QPointer<VoiceRoomBgmControl> control_;
    VoiceRoomBgmStatus panel_;
    double selectedVolume_ = 0.35;
    QString selectedTitle_;
    bool uploading_ = false, starting_ = false, updatingVolume_ = false, seeking_ = false;
    Timer refreshTimer_;
    std::shared_ptr<VoiceRoomBgmHistoryService> history_;
    QList<VoiceRoomBgmHistoryItem> historyItems_;
    bool historyLoading_ = false, renameSaving_ = false;
    std::optional<QString> renamingUrl_;
    QString renameText_;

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
    QWidget* historyBox_;
    QWidget* historySpinner_;
    QLabel* historyEmpty_;
    QScrollArea* historyScroll_;
    QWidget* historyRows_ = nullptr;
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
