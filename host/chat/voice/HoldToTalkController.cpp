#include "chat/voice/HoldToTalkController.h"

#include "chat/ChatIcons.h"
#include "chat/VoiceWork.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "chat/voice/CVXAudioMediaItem.h"
#include "chat/voice/VoiceIcons.h"
#include "im/base/FileTool.h"
#include "im/client/IMClientUi.h"
#include "im/files/SendVoiceHelper.h"
#include "media/AudioPlayback.h"
#include "media/AudioSession.h"
#include "media/CaptureDevice.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "ui/HostPalette.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUuid>
#include <cmath>

namespace {

// text-check: allow (log tag)
const QString kTag = QStringLiteral("[按住说话] ");
const QString kKeyboardNormal = QStringLiteral("chat_keyboard_icon_normal");
const QString kKeyboardPressed = QStringLiteral("chat_keyboard_icon_pressed");

// The microphone of the floating panel, white on the dark box.
class MicrophoneView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();
        p.setPen(Qt::NoPen);
        p.setBrush(hostpalette::white);
        p.drawRoundedRect(QRectF(w * 0.2, 0, w * 0.6, h * 0.62), w * 0.3, w * 0.3);
        QPen pen(hostpalette::white, 3, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(w * 0.05, h * 0.2, w * 0.9, h * 0.6), 180 * 16, 180 * 16);
        p.drawLine(QPointF(w / 2, h * 0.8), QPointF(w / 2, h * 0.95));
        p.drawLine(QPointF(w * 0.25, h * 0.97), QPointF(w * 0.75, h * 0.97));
    }
};

// One bar of the level meter: green, rounded, dim until lit.
class VolumeBar : public QWidget {
public:
    using QWidget::QWidget;
    void setLit(bool lit)
    {
        setProperty("lit", lit);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor green(hostpalette::green60);
        green.setAlphaF(property("lit").toBool() ? 1.0 : 0.3);
        p.setBrush(green);
        p.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
    }
};

QString greyStyle(double grey)
{
    const int g = qRound(grey * 255);
    return hostpalette::sheet(QStringLiteral("QPushButton { background: rgb(%1,%1,%1); border: 0.5px solid @grey86B; "
                                             "border-radius: 4px; color: @grey33; font-size: 15px; }"))
        .arg(g);
}

} // namespace

HoldToTalkController::HoldToTalkController(CVXMessagesInputArea* inputArea, QWidget* overlayParent)
    : QObject(overlayParent)
    , inputArea_(inputArea)
    , overlayParent_(overlayParent)
{
    QPointer<HoldToTalkController> weak(this);
    meteringTimer_.setCallback([weak] {
        if (weak)
            weak->meteringTick();
    });
    applyBlackTintToToolbarButtons();
}

void HoldToTalkController::setBlackTintedBgImage(const QString& imageName, QPushButton* button, ControlState state)
{
    CVXMessagesInputToolbar::setKeyImage(
        button, ChatIcons::image(imageName, QSize(30, 30)), state == ControlState::Highlighted);
}

void HoldToTalkController::applyBlackTintToToolbarButtons()
{
    if (!inputArea_)
        return;
    CVXMessagesInputToolbar* toolbar = inputArea_->inputToolbar();
    setVoiceKeyIcon();
    toolbar->leftButton2ShowsKeyboard() ? setLeftButton2ToKeyboardStyle() : resetLeftButton2Style();
    QPointer<HoldToTalkController> weak(this);
    toolbar->leftButton2StyleChanged = [weak](bool keyboard) {
        if (weak)
            keyboard ? weak->setLeftButton2ToKeyboardStyle() : weak->resetLeftButton2Style();
    };
    setBlackTintedKey(toolbar->rightBarButtonItem(), QStringLiteral("chatting_list_view_plus_normal_icon"),
        QStringLiteral("chatting_list_view_plus_pressed_icon"));
}

void HoldToTalkController::setBlackTintedKey(QPushButton* key, const QString& normal, const QString& pressed)
{
    setBlackTintedBgImage(normal, key, ControlState::Normal);
    setBlackTintedBgImage(pressed, key, ControlState::Highlighted);
}

void HoldToTalkController::resetLeftButton2Style()
{
    if (inputArea_)
        setBlackTintedKey(inputArea_->inputToolbar()->leftBarButton2Item(), QStringLiteral("chat_face_icon_normal"),
            QStringLiteral("chat_face_icon_pressed"));
}

void HoldToTalkController::setLeftButton2ToKeyboardStyle()
{
    if (inputArea_)
        setBlackTintedKey(inputArea_->inputToolbar()->leftBarButton2Item(), kKeyboardNormal, kKeyboardPressed);
}

void HoldToTalkController::setVoiceKeyIcon()
{
    QPushButton* key = inputArea_->inputToolbar()->leftBarButtonItem();
    const QImage voice = VoiceIcons::voiceIconWithSize(28, hostpalette::black);
    CVXMessagesInputToolbar::setKeyImage(key, voice, false);
    CVXMessagesInputToolbar::setKeyImage(key, voice, true);
}

HoldToTalkController::~HoldToTalkController()
{
    stopHoldToTalkMeteringTimer();
    if (holdToTalkRecorder_ && holdToTalkRecorder_->isRecording())
        holdToTalkRecorder_->cancel();
    if (!path_.isEmpty())
        FileTool::removeFile(path_);
}

int HoldToTalkController::litBars(double power)
{
    const double level = qBound(0.0, (power + 50) / 50, 1.0);
    return int(std::floor(level * 7));
}

bool HoldToTalkController::isRecording() const
{
    return holdToTalkRecorder_ && holdToTalkRecorder_->isRecording();
}

void HoldToTalkController::toggleVoiceMode()
{
    if (!inputArea_)
        return;
    isVoiceMode_ = !isVoiceMode_;
    if (!holdToTalkButton_)
        setupHoldToTalkButton();
    CVXMessagesComposerTextView* composer = inputArea_->composer();
    QPushButton* key = inputArea_->inputToolbar()->leftBarButtonItem();
    if (isVoiceMode_) {
        composer->hide();
        placeButton();
        holdToTalkButton_->show();
        setBlackTintedKey(key, kKeyboardNormal, kKeyboardPressed);
        inputArea_->hideBottomBox();
        composer->clearFocus();
    } else {
        holdToTalkButton_->hide();
        composer->show();
        setVoiceKeyIcon();
        composer->setFocus();
    }
}

void HoldToTalkController::leaveVoiceMode()
{
    if (!isVoiceMode_ || !inputArea_)
        return;
    isVoiceMode_ = false;
    holdToTalkButton_->hide();
    inputArea_->composer()->show();
    setVoiceKeyIcon();
}

void HoldToTalkController::setupHoldToTalkButton()
{
    QWidget* composer = inputArea_->composer();
    holdToTalkButton_ = new QPushButton(kHoldTitle(), composer->parentWidget());
    holdToTalkButton_->setObjectName(QStringLiteral("chat.holdToTalk"));
    holdToTalkButton_->setFocusPolicy(Qt::NoFocus);
    holdToTalkButton_->setStyleSheet(greyStyle(0.96));
    holdToTalkButton_->hide();
    holdToTalkButton_->installEventFilter(this);
    // Pinned over the composer: it follows the composer's every move.
    composer->installEventFilter(this);
}

void HoldToTalkController::placeButton()
{
    if (holdToTalkButton_ && inputArea_) {
        holdToTalkButton_->setGeometry(inputArea_->composer()->geometry());
        holdToTalkButton_->raise();
    }
}

void HoldToTalkController::setButtonLook(const QString& title, double grey)
{
    holdToTalkButton_->setText(title);
    holdToTalkButton_->setStyleSheet(greyStyle(grey));
}

bool HoldToTalkController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == overlayParent_ && event->type() == QEvent::Resize) {
        placeOverlay();
        return false;
    }
    if (inputArea_ && watched == inputArea_->composer()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeButton();
        return false;
    }
    if (watched != holdToTalkButton_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressed_ = true;
        inside_ = true;
        holdToTalkTouchDown();
        return true;
    case QEvent::MouseMove: {
        if (!pressed_)
            return false;
        const bool inside = holdToTalkButton_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (inside != inside_) {
            inside_ = inside;
            inside ? holdToTalkTouchDragEnter() : holdToTalkTouchDragExit();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!pressed_)
            return false;
        pressed_ = false;
        const bool inside = holdToTalkButton_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        inside ? holdToTalkTouchUp() : holdToTalkTouchUpOutside();
        return true;
    }
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // The system took the touch away.
        if (pressed_) {
            pressed_ = false;
            holdToTalkTouchCancel();
        }
        return false;
    default:
        return false;
    }
}

void HoldToTalkController::holdToTalkTouchDown()
{
    setButtonLook(kReleaseTitle(), 0.88);
    holdToTalkShouldCancel_ = false;
    holding_ = true;
    CVXAudioMediaItem::stopPlayRequestNotificatin_POST(QStringLiteral("hold_to_talk"));
    startHoldToTalkRecording();
}

void HoldToTalkController::holdToTalkTouchUp()
{
    holding_ = false;
    setButtonLook(kHoldTitle(), 0.95);
    if (holdToTalkShouldCancel_) {
        cancelHoldToTalkRecording();
        IMClientUi::current().showToastInfo(kCancelled());
    } else {
        stopHoldToTalkRecordingAndSend();
    }
}

void HoldToTalkController::holdToTalkTouchCancel()
{
    holding_ = false;
    setButtonLook(kHoldTitle(), 0.95);
    cancelHoldToTalkRecording();
}

void HoldToTalkController::holdToTalkTouchUpOutside()
{
    holding_ = false;
    setButtonLook(kHoldTitle(), 0.95);
    cancelHoldToTalkRecording();
    IMClientUi::current().showToastInfo(kCancelled());
}

void HoldToTalkController::holdToTalkTouchDragExit()
{
    setButtonLook(kCancelTitle(), 0.88);
    holdToTalkShouldCancel_ = true;
    updateHoldToTalkOverlay(true);
}

void HoldToTalkController::holdToTalkTouchDragEnter()
{
    setButtonLook(kReleaseTitle(), 0.88);
    holdToTalkShouldCancel_ = false;
    updateHoldToTalkOverlay(false);
}

void HoldToTalkController::startHoldToTalkRecording()
{
    const int hold = ++hold_;
    const bool granted = media::microphoneAccess();
    QPointer<HoldToTalkController> weak(this);
    DispatchQueue::main().async([weak, granted, hold] {
        // A release before the answer leaves nothing to start.
        if (!weak || hold != weak->hold_ || !weak->holdToTalkButton_ || !weak->holding_)
            return;
        if (granted)
            weak->doStartHoldToTalkRecording();
        else
            IMClientUi::current().showToastInfo(kNoPermission());
    });
}

void HoldToTalkController::doStartHoldToTalkRecording()
{
    QString error;
    auto& session = media::AudioSession::sharedInstance();
    if (!session.setCategory(
            media::AudioSession::Category::PlayAndRecord, media::AudioSession::DefaultToSpeaker, &error)
        || !session.setMode(media::AudioSession::Mode::Default, &error) || !session.setActive(true, &error))
        Log::warn(kTag + QStringLiteral("音频会话设置失败：%1").arg(error));
    // The phone sets the input gain to 1.0 here; the desktop's input has no
    // gain of its own to set, it records at the level the system gives.
    path_ = QDir(Paths::temporary())
                .filePath(QStringLiteral("holdtotalk_%1.caf").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    holdToTalkRecorder_ = media::AudioRecorder::create();
    if (!holdToTalkRecorder_ || !holdToTalkRecorder_->start()) {
        Log::error(kTag + QStringLiteral("录音器创建失败"));
        holdToTalkRecorder_.reset();
        path_.clear();
        IMClientUi::current().showToastInfo(kNoMicrophone());
        return;
    }
    showHoldToTalkOverlay();
}

void HoldToTalkController::stopHoldToTalkRecordingAndSend()
{
    dismissHoldToTalkOverlay();
    if (!holdToTalkRecorder_)
        return;
    const double seconds = holdToTalkRecorder_->currentTime();
    const bool written = holdToTalkRecorder_->stopInto(path_);
    holdToTalkRecorder_.reset();
    if (seconds < 1.0) {
        IMClientUi::current().showToastInfo(kTooShort());
        FileTool::removeFile(path_);
        path_.clear();
        return;
    }
    const QString recording = path_;
    path_.clear();
    if (!written) {
        FileTool::removeFile(recording);
        IMClientUi::current().showToastInfo(kConvertFailed());
        return;
    }
    QPointer<HoldToTalkController> weak(this);
    VoiceWork::recordingToAmr(
        recording, SendVoiceHelper::getSendVoiceSavedDir(), [weak, seconds](const std::optional<QString>& amr) {
            if (!weak)
                return;
            if (!amr) {
                IMClientUi::current().showToastInfo(kConvertFailed());
                return;
            }
            const QString fileName = QFileInfo(*amr).fileName();
            Log::info(kTag + QStringLiteral("录音完成：%1（%2 秒）").arg(fileName).arg(seconds));
            if (weak->processVoiceMessageSend)
                weak->processVoiceMessageSend(fileName);
        });
}

void HoldToTalkController::cancelHoldToTalkRecording()
{
    dismissHoldToTalkOverlay();
    if (holdToTalkRecorder_ && holdToTalkRecorder_->isRecording())
        holdToTalkRecorder_->cancel();
    holdToTalkRecorder_.reset();
    if (!path_.isEmpty()) {
        FileTool::removeFile(path_);
        path_.clear();
    }
}

void HoldToTalkController::showHoldToTalkOverlay()
{
    if (overlay_ || !overlayParent_)
        return;
    overlay_ = new QWidget(overlayParent_);
    overlay_->setObjectName(QStringLiteral("chat.holdToTalkOverlay"));
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlayBox_ = new QWidget(overlay_);
    overlayBox_->setObjectName(QStringLiteral("chat.holdToTalkBox"));
    overlayBox_->setAttribute(Qt::WA_StyledBackground);
    overlayBox_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("#chat\\.holdToTalkBox { background: @blackAlpha85; border-radius: 12px; }")));
    overlayBox_->resize(180, 200);
    auto* mic = new MicrophoneView(overlayBox_);
    mic->setGeometry(35, 20, 40, 70);
    // The meter: 50 x 50, 8 right of the microphone, its bottom 5 above the microphone's.
    const QRect meter(35 + 40 + 8, 20 + 70 - 5 - 50, 50, 50);
    bars_.clear();
    for (int i = 0; i < 7; ++i) {
        auto* bar = new VolumeBar(overlayBox_);
        bar->setObjectName(QStringLiteral("chat.holdToTalkBar%1").arg(i));
        const int h = qRound(10 + 5.5 * i);
        bar->setGeometry(meter.left() + 7 * i, meter.bottom() + 1 - h, 5, h);
        bar->setLit(false);
        bars_ << bar;
    }
    durationLabel_ = new QLabel(QStringLiteral("0\""), overlayBox_);
    durationLabel_->setObjectName(QStringLiteral("chat.holdToTalkDuration"));
    durationLabel_->setAlignment(Qt::AlignCenter);
    // Digits of one width, so that the count does not jiggle as it grows.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(18);
    digits.setWeight(QFont::Medium);
    durationLabel_->setFont(digits);
    durationLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white;")));
    durationLabel_->setGeometry(0, 20 + 70 + 8, 180, 24);
    hintLabel_ = new QLabel(kHintNormal(), overlayBox_);
    hintLabel_->setObjectName(QStringLiteral("chat.holdToTalkHint"));
    hintLabel_->setAlignment(Qt::AlignCenter);
    hintLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 13px;")));
    hintLabel_->setGeometry(8, 20 + 70 + 8 + 24 + 4, 180 - 16, 18);
    // The layer covers the screen's view and follows its size.
    overlayParent_->installEventFilter(this);
    placeOverlay();
    overlay_->show();
    overlay_->raise();
    startHoldToTalkMeteringTimer();
}

void HoldToTalkController::placeOverlay()
{
    if (!overlay_ || !overlayParent_)
        return;
    overlay_->setGeometry(overlayParent_->rect());
    overlayBox_->move((overlay_->width() - overlayBox_->width()) / 2, (overlay_->height() - overlayBox_->height()) / 2);
}

void HoldToTalkController::dismissHoldToTalkOverlay()
{
    stopHoldToTalkMeteringTimer();
    if (!overlay_)
        return;
    if (overlayParent_)
        overlayParent_->removeEventFilter(this);
    overlay_->deleteLater();
    overlay_->hide();
    overlay_ = nullptr;
    overlayBox_ = nullptr;
    durationLabel_ = nullptr;
    hintLabel_ = nullptr;
    bars_.clear();
}

void HoldToTalkController::startHoldToTalkMeteringTimer()
{
    stopHoldToTalkMeteringTimer();
    meteringTimer_.start(kMeteringMs);
}

void HoldToTalkController::stopHoldToTalkMeteringTimer()
{
    meteringTimer_.stop();
}

void HoldToTalkController::updateHoldToTalkOverlay(bool cancel)
{
    if (!hintLabel_)
        return;
    hintLabel_->setText(cancel ? kHintCancel() : kHintNormal());
    hintLabel_->setStyleSheet(cancel ? hostpalette::sheet(QStringLiteral("color: @red64; font-size: 13px;"))
                                     : hostpalette::sheet(QStringLiteral("color: @white; font-size: 13px;")));
}

void HoldToTalkController::meteringTick()
{
    if (!holdToTalkRecorder_ || !holdToTalkRecorder_->isRecording())
        return;
    const int lit = litBars(holdToTalkRecorder_->averagePower());
    for (int i = 0; i < bars_.size(); ++i)
        static_cast<VolumeBar*>(bars_[i])->setLit(i < lit);
    const double seconds = holdToTalkRecorder_->currentTime();
    if (durationLabel_)
        durationLabel_->setText(QStringLiteral("%1\"").arg(int(seconds)));
    if (seconds >= kMaxSeconds) {
        // The hold is over: the finger still on the screen moves and lifts
        // without a recording, so neither may cancel anything.
        holding_ = false;
        pressed_ = false;
        inside_ = true;
        holdToTalkShouldCancel_ = false;
        setButtonLook(kHoldTitle(), 0.95);
        stopHoldToTalkRecordingAndSend();
    }
}
