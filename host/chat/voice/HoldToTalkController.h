#pragma once
// Voice mode of a chat's input bar: the voice key swaps the composer for a
// "按住 说话" button; holding it records (8000 Hz mono 16-bit PCM in a CAF
// file) while a floating panel shows a microphone, a seven-bar level meter,
// the elapsed seconds and a hint; releasing on the button converts the
// recording to AMR and hands the file name to the chat's voice send, sliding
// off and releasing discards it. The decisions a test checks without widgets
// are the static rules. Main thread only; owned by the chat screen's view.
#include "app/LanguageManager.h"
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
    static QString kHoldTitle()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_hold_to_talk"));
    }
    static QString kReleaseTitle()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_release_to_end"));
    }
    static QString kCancelTitle()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_release_to_cancel"));
    }
    static QString kHintNormal()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_release_to_end"));
    }
    static QString kHintCancel()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_slide_to_cancel"));
    }
    static QString kCancelled()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_cancelled"));
    }
    static QString kTooShort()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_too_short"));
    }
    static QString kNoPermission()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_no_permission"));
    }
    static QString kNoMicrophone()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("no_microphone"));
    }
    static QString kConvertFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("voice_convert_failed"));
    }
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
