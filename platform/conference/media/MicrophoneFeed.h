#pragma once
// What the voice sends: 16-bit PCM pushed into the voice's pipeline as it is
// spoken, from the configured file (a WAV or raw 8 kHz mono file, played in a
// loop at its own pace) or the system's default input. Runs only while
// started; stopping releases the input. Each buffer is timed by the sound
// pushed before it since the start, not by when it was pushed. The level of
// what was pushed is reported a few times a second, from the feeding thread.
#include "MediaThreads.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _GstElement GstElement;

namespace conference::media {

// Whether an element of the factory ("autoaudiosink") opens the system's device.
bool deviceOpens(const char* factory);

class MicrophoneFeed {
public:
    // `sink` is the pipeline's appsrc, whose caps the feed sets.
    MicrophoneFeed(GstElement* sink, const QString& file, std::function<void(double)> onLevel);
    ~MicrophoneFeed();

    // Whether there is anything to take sound from.
    bool hasInput() const { return hasInput_; }
    QString problem() const { return problem_; }
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // The level of 16-bit little-endian PCM, 0 (silence) to 1.
    static double levelOf(const char* pcm, qsizetype bytes);

private:
    void pushLoop();
    void push(const char* pcm, qsizetype bytes);

    GstElement* sink_;
    std::function<void(double)> onLevel_;
    bool hasInput_ = false;
    QString problem_;
    // From a file
    QByteArray pcm_;
    int rate_ = 8000;
    int channels_ = 1;
    qsizetype offset_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_ { false };
    // From the device, with silence before its first sound
    bool fromDevice_ = false;
    std::atomic<bool> deviceSpeaks_ { false };
    GstElement* device_ = nullptr;
    bool running_ = false;
    StopAtExit atExit_ { [this] { stop(); } };
    // Level accumulation and the sound's times, by one pushing thread at a time
    std::mutex pushing_;
    quint64 firstAt_ = ~quint64(0); // the running time of the first sample pushed since start, once known
    quint64 framesPushed_ = 0; // since then
    double sum_ = 0;
    qsizetype samples_ = 0;
};

} // namespace conference::media
