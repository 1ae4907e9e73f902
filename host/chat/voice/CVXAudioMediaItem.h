#pragma once
// The bubble of a voice message: speaker icon, duration and, on incoming
// messages, a download bar; a tap plays or stops. The voice file travels as
// AMR and is turned into WAV in memory just before it plays. At most one voice
// message plays at a time: every start asks the others to stop through
// "__kNotificationCenter_For_stopPlayRequest__". The list paints the bubble
// (no widget per row); changed() asks the views showing it to repaint. Main
// thread only.
#include "app/LanguageManager.h"
#include "im/store/CVXMediaItem.h"
#include "os/NotificationCenter.h"
#include "os/Timer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>

class CVXMessage;
class QPainter;
class QWidget;
class ViewController;
namespace media {
class AudioPlayer;
}

class CVXAudioMediaItem : public QObject, public CVXMediaItem {
    Q_OBJECT
public:
    static constexpr const char* kStopPlayRequest = "__kNotificationCenter_For_stopPlayRequest__";
    static constexpr QSizeF kDisplaySize { 180, 46 };
    static QString kDownloadFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voices_download_failed"));
    }
    // The machine has no sound output and the configuration no speaker file.
    static QString kCannotPlaySound()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("cannot_play_sound"));
    }

    // An outgoing item over the voice file of that name.
    explicit CVXAudioMediaItem(const QString& audioFileName);
    ~CVXAudioMediaItem() override;

    // The item of a voice message (content type 2), made from its text (the
    // file name) when the message has no media yet; null for other messages.
    static CVXAudioMediaItem* itemFor(CVXMessage& message);

    QString audioFileName() const { return audioFileName_; }
    bool appliesMediaViewMaskAsOutgoing() const { return outgoing_; }
    void setAppliesMediaViewMaskAsOutgoing(bool outgoing);
    QSizeF mediaViewDisplaySize() const { return kDisplaySize; }
    size_t mediaHash() const override;

    // The bubble into rect (of the display size); `view` is the widget that
    // shows it, repainted whenever the item changes.
    void paint(QPainter& painter, const QRectF& rect, bool highlighted, QWidget* view) const;

    // The tap: stops a playing item, else plays the stored file or downloads
    // it first (failures alert over parent).
    void onPlayButton(ViewController* parent);
    void playAudio();
    void stopAudio();
    bool isPlaying() const;
    // What the bubble shows.
    QString durationText() const;
    bool isProgressVisible() const { return progressVisible_; }
    double progress() const { return progress_; }
    // The animation frame of the speaker icon: 0 for the still icon, else 1 to 3.
    int playImageFrame() const { return frame_; }
    // The WAV bytes of the current playback; empty when idle.
    QByteArray audioData2() const { return audioData2_; }

    void stopPlayRequestNotificatin_ADD();
    // The stop-play notification's answer: logs who asked, then stops.
    void stopAudioforNotitication(const Notification& notification);
    void stopPlayRequestNotificatin_REMOVE();
    // Asks every playing voice message to stop; sender names the asker in the log.
    static void stopPlayRequestNotificatin_POST(const QString& sender);

    // Drops the playback and the drawing state. (The phone also does this on
    // a memory warning; the desktop sends none, so only callers do.)
    void clearCachedMediaViews();

signals:
    void changed();

private:
    // Reads and decodes the voice file off the main thread, then plays it.
    void playFile(const QString& path);
    void _initPlayImageAnimation();
    void startPlayImageAnimation();
    void stopPlayImageAnimation();
    void audioPlayerDidFinishPlaying(bool successfully);
    void audioPlayerDecodeErrorDidOccur(const QString& error);

    QString audioFileName_;
    bool outgoing_ = true;
    QByteArray audioData2_;
    std::unique_ptr<media::AudioPlayer> audioPlayer_;
    NotificationCenter::Token observer_ = 0;
    Timer animation_;
    int frame_ = 0;
    // Numbers the file conversions; only the latest one's result plays.
    quint64 conversion_ = 0;
    bool progressVisible_ = false;
    double progress_ = 0;
};
