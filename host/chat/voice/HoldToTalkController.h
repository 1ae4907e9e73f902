#pragma once
// Voice mode of a chat's input bar: the voice key swaps the composer for a
// "按住 说话" button; holding it records (8000 Hz mono 16-bit PCM in a CAF
// file) while a floating panel shows a microphone, a seven-bar level meter,
// the elapsed seconds and a hint; releasing on the button converts the
// recording to AMR and hands the file name to the chat's voice send, sliding
// off and releasing discards it. The decisions a test checks without widgets
// are the static rules. Main thread only; owned by the chat screen's view.
#include "os/Timer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class CVXMessagesInputArea;
class QLabel;
class QPushButton;
class QWidget;
namespace media {
class AudioRecorder;
}

class HoldToTalkController : public QObject {
    Q_OBJECT
public:
    static inline const QString kHoldTitle = QStringLiteral("按住 说话");
    static inline const QString kReleaseTitle = QStringLiteral("松开 结束");
    static inline const QString kCancelTitle = QStringLiteral("松开 取消");
    static inline const QString kHintNormal = QStringLiteral("松开 结束");
    static inline const QString kHintCancel = QStringLiteral("松开手指 取消发送");
    static inline const QString kCancelled = QStringLiteral("已取消发送");
    static inline const QString kTooShort = QStringLiteral("说话时间太短");
    static inline const QString kNoPermission = QStringLiteral("请在系统设置中授权麦克风权限");
    static inline const QString kConvertFailed = QStringLiteral("语音处理失败");
    // A hold stops and sends by itself here: a longer voice would exceed
    // what the voice upload takes.
    static constexpr double kMaxSeconds = 120;
    static constexpr int kMeteringMs = 100;

    // overlayParent: the screen's view, which the floating panel covers.
    HoldToTalkController(CVXMessagesInputArea* inputArea, QWidget* overlayParent);
    ~HoldToTalkController() override;

    // How many of the seven bars a level (dB) lights.
    static int litBars(double averagePowerDb);

    enum class ControlState { Normal, Highlighted };
    // The named picture, in black, as the button's picture for that state.
    static void setBlackTintedBgImage(const QString& imageName, QPushButton* button, ControlState state);
    // The input bar's three keys in black: the voice key's drawn icon, the
    // face key's and the more key's pictures.
    void applyBlackTintToToolbarButtons();
    // The face key's face pictures, or its keyboard pictures.
    void resetLeftButton2Style();
    void setLeftButton2ToKeyboardStyle();

    bool isVoiceMode() const { return isVoiceMode_; }
    // The voice key.
    void didPressLeftButton() { toggleVoiceMode(); }
    void toggleVoiceMode();
    // Leaves voice mode without touching the keyboard (the face key does).
    void leaveVoiceMode();
    QPushButton* holdToTalkButton() const { return holdToTalkButton_; }
    QWidget* holdToTalkOverlayView() const { return overlay_; }
    QLabel* durationLabel() const { return durationLabel_; }
    QLabel* hintLabel() const { return hintLabel_; }
    QList<QWidget*> volumeBars() const { return bars_; }
    bool isRecording() const;
    bool holdToTalkShouldCancel() const { return holdToTalkShouldCancel_; }
    media::AudioRecorder* holdToTalkRecorder() const { return holdToTalkRecorder_.get(); }
    QString holdToTalkRecordingPath() const { return path_; }

    // The six touch events of the button (its mouse events come here too).
    void holdToTalkTouchDown();
    void holdToTalkTouchUp();
    void holdToTalkTouchCancel();
    void holdToTalkTouchUpOutside();
    void holdToTalkTouchDragExit();
    void holdToTalkTouchDragEnter();

    // Hears the AMR file's name (in the voice-send folder) of a finished hold.
    std::function<void(const QString& fileName)> processVoiceMessageSend;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupHoldToTalkButton();
    void setButtonLook(const QString& title, double grey);
    void startHoldToTalkRecording();
    void doStartHoldToTalkRecording();
    void stopHoldToTalkRecordingAndSend();
    void cancelHoldToTalkRecording();
    void showHoldToTalkOverlay();
    void dismissHoldToTalkOverlay();
    void updateHoldToTalkOverlay(bool cancel);
    void startHoldToTalkMeteringTimer();
    void stopHoldToTalkMeteringTimer();
    void meteringTick();
    void setVoiceKeyIcon();
    static void setBlackTintedKey(QPushButton* key, const QString& normal, const QString& pressed);
    void placeOverlay();
    void placeButton();

    QPointer<CVXMessagesInputArea> inputArea_;
    QPointer<QWidget> overlayParent_;
    bool isVoiceMode_ = false;
    QPushButton* holdToTalkButton_ = nullptr;
    std::unique_ptr<media::AudioRecorder> holdToTalkRecorder_;
    QString path_;
    bool holdToTalkShouldCancel_ = false;
    bool pressed_ = false;
    bool holding_ = false;
    bool inside_ = true;
    // A newer hold makes the permission answer of an older one stale.
    int hold_ = 0;
    QWidget* overlay_ = nullptr;
    QWidget* overlayBox_ = nullptr;
    QList<QWidget*> bars_;
    QLabel* durationLabel_ = nullptr;
    QLabel* hintLabel_ = nullptr;
    Timer meteringTimer_;
};
