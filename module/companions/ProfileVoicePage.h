#pragma once
// The own voice introductions: record one (the microphone's 8000 Hz PCM, the
// level shown while it runs), upload it at once with its duration, list the
// uploaded ones as cards, play one at a time (downloaded afresh into one
// temporary file per card, removed with the page), and delete one with its
// card's bin (no question asked). Named "ProfileVoicePage"; widgets
// "profileVoice.<widget>", the list "profileVoice.list".
#include "ProfileLibrary.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

class QLabel;
class QStackedLayout;
class QTimer;

namespace net {
class AccessManager;
}

namespace media {
class AudioRecorder;
class MediaPlayer;
}

namespace companions {

struct VoiceIntroValues {
    // Whole seconds as "mm:ss".
    static QString clock(qint64 ms);
    // The input level from the recorder's dBFS: (dB + 60) / 60 within 0 to 1.
    static double levelOf(double dbfs);
    // Bar i of the recording meter, 28 points at most.
    static double meterBar(int i, qint64 nowMs, double level);
    // Bar i of a card's waveform, 32 points at most; flat unless playing.
    static double waveBar(int i, qint64 nowMs, bool playing);
};

class ProfileVoicePage : public ProfileLibraryPage {
public:
    explicit ProfileVoicePage(QWidget* parent = nullptr);
    ~ProfileVoicePage() override;

    bool isLoading() const { return loading_; }
    bool isRecording() const { return recording_; }
    bool isUploading() const { return uploading_; }
    QString playingKey() const { return playingKey_; }
    const QList<QVariantMap>& items() const { return model_->items(); }
    QListView* list() const { return list_; }
    QRect deleteRect(int row) const;
    // The last file a playback used (for the leak check).
    QString lastPlaybackFile() const { return playbackFile_; }

    QCoro::Task<void> load();
    QCoro::Task<void> toggleRecord();
    QCoro::Task<void> playOrStop(QString key, QString url);
    QCoro::Task<void> remove(QVariantMap item);

protected:
    void retranslate() override;
    void handleBack() override { popSelf(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void tapped(const QModelIndex& index, const QPoint& at);
    void stopPlayback();
    media::MediaPlayer* player();
    QCoro::Task<QString> download(QString url);

    ProfileMediaModel* model_;
    ProfileMediaView* list_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QLabel *emptyTitle_ = nullptr, *emptyLine_ = nullptr;
    QPushButton *done_ = nullptr, *record_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QLabel* bannerLevel_ = nullptr;
    QWidget* meter_ = nullptr;
    QTimer* tick_ = nullptr;
    std::unique_ptr<media::AudioRecorder> recorder_;
    media::MediaPlayer* player_ = nullptr;
    net::AccessManager* network_ = nullptr;
    bool loading_ = true, recording_ = false, uploading_ = false;
    bool failed_ = false; // the last list could not be read
    qint64 recordStartMs_ = 0;
    qint64 recordElapsedMs_ = 0;
    double level_ = 0;
    QString playingKey_;
    qint64 playStartMs_ = 0;
    qint64 playDurationMs_ = 0, playPositionMs_ = 0;
    QString playbackFile_;
};

} // namespace companions
