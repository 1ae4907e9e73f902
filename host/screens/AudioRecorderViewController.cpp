#include "screens/AudioRecorderViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "media/AudioPlayback.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "screens/CommonViewController.h"
#include "ui/HostPalette.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AudioRecorderViewController::AudioRecorderViewController(
    AudioRecorderDelegate* delegate, int maxSeconds, const QString& sendTitle, QObject* parent)
    : ViewController(parent)
    , delegate_(delegate)
    , maxSeconds_(maxSeconds)
    , sendTitle_(sendTitle)
    , recorder_(media::AudioRecorder::create())
{
    setObjectName(QStringLiteral("recorder"));
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
    timer_.setCallback([this] { tick(); });
}

AudioRecorderViewController::~AudioRecorderViewController()
{
    if (recorder_)
        recorder_->cancel();
}

void AudioRecorderViewController::viewDidLoad()
{
    QWidget* root = view();
    fillBackground(root, hostpalette::coolGrey9Alpha82);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(30, 60, 30, 60);
    auto* close = new QPushButton(QStringLiteral("✕"), root);
    close->setObjectName(QStringLiteral("recorder.close"));
    close->setFlat(true);
    close->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 20px;")));
    layout->addWidget(close, 0, Qt::AlignRight);
    layout->addStretch();
    time_ = new QLabel(root);
    time_->setObjectName(QStringLiteral("recorder.time"));
    time_->setAlignment(Qt::AlignCenter);
    time_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 28px;")));
    layout->addWidget(time_);
    record_ = new QPushButton(root);
    record_->setObjectName(QStringLiteral("recorder.record"));
    record_->setFixedSize(96, 96);
    layout->addWidget(record_, 0, Qt::AlignHCenter);
    send_ = new QPushButton(sendTitle_, root);
    send_->setObjectName(QStringLiteral("recorder.send"));
    send_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @slate33; background: @white; border-radius: 18px; "
                                                           "padding: 8px 24px; font-size: 15px;")));
    layout->addSpacing(20);
    layout->addWidget(send_, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    connect(record_, &QPushButton::clicked, this, [this] { toggleRecording(); });
    connect(send_, &QPushButton::clicked, this, [this] { send(); });
    refresh();
}

bool AudioRecorderViewController::isRecording() const
{
    return recorder_ && recorder_->isRecording();
}

void AudioRecorderViewController::toggleRecording()
{
    if (!recorder_) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("no_microphone")), this);
        return;
    }
    if (recorder_->isRecording()) {
        timer_.stop();
    } else if (recorder_->start()) {
        seconds_ = 0;
        recorded_ = true;
        timer_.start(1000, true);
    }
    refresh();
}

void AudioRecorderViewController::tick()
{
    ++seconds_;
    // The limit ends the recording; sending stays possible.
    if (seconds_ >= maxSeconds_)
        timer_.stop();
    refresh();
}

void AudioRecorderViewController::refresh()
{
    if (!time_)
        return;
    const bool recording = isRecording() && timer_.isActive();
    time_->setText(QStringLiteral("%1''").arg(seconds_));
    record_->setText(recording ? QStringLiteral("■") : QStringLiteral("●"));
    record_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; background: @danger; border-radius: 48px; "
                                                             "font-size: 30px;")));
    send_->setEnabled(recorded_);
}

void AudioRecorderViewController::send()
{
    if (!recorded_ || !recorder_)
        return;
    timer_.stop();
    const QString dir = FileTool::getCachedPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("voice-%1.caf").arg(Clock::current().nowMs()));
    if (!recorder_->stopInto(path)) {
        Log::warn(QStringLiteral("【AudioRecorder】录音没有数据"));
        recorded_ = false;
        refresh();
        return;
    }
    if (delegate_)
        delegate_->audioRecorderControllerDidFinishWithAudioAtPath(this, path);
}

void AudioRecorderViewController::close()
{
    timer_.stop();
    if (recorder_)
        recorder_->cancel();
    if (delegate_)
        delegate_->audioRecorderControllerDidCancel(this);
}
