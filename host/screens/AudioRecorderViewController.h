#pragma once
// The voice recorder sheet: record up to a time limit, then send the
// recording (a CAF file of 8000 Hz mono 16-bit samples) to the delegate or
// close it. Widgets: "recorder.record", "recorder.send", "recorder.close",
// "recorder.time". Main thread only.
#include "os/Timer.h"
#include "ui/ViewController.h"

#include <memory>

class QLabel;
class QPushButton;
namespace media {
class AudioRecorder;
}

class AudioRecorderViewController;

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    virtual void audioRecorderControllerDidFinishWithAudioAtPath(
        AudioRecorderViewController* recorder, const QString& path)
        = 0;
    virtual void audioRecorderControllerDidCancel(AudioRecorderViewController* recorder) = 0;
};

class AudioRecorderViewController : public ViewController {
    Q_OBJECT
public:
    AudioRecorderViewController(
        AudioRecorderDelegate* delegate, int maxSeconds, const QString& sendTitle, QObject* parent = nullptr);
    ~AudioRecorderViewController() override;

    bool isRecording() const;
    int recordedSeconds() const { return seconds_; }
    void toggleRecording();
    void send();
    void close();

protected:
    void viewDidLoad() override;

private:
    void tick();
    void refresh();

    AudioRecorderDelegate* delegate_;
    int maxSeconds_;
    QString sendTitle_;
    std::unique_ptr<media::AudioRecorder> recorder_;
    Timer timer_;
    int seconds_ = 0;
    bool recorded_ = false;
    QPushButton* record_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* time_ = nullptr;
};
