#pragma once
// The app's one audio session, as the phone has it: a category with options, a
// mode, activation, and the interruption notice ("AVAudioSessionInterruptionNotification"
// on the notification centre, user info "type": 1 began / 0 ended, "options":
// bit 1 should resume). This machine has no such system service: the session
// keeps the values it is given, and tests make a step fail or post an
// interruption. Main thread only.
#include <QString>
#include <functional>

namespace media {

class AudioSession {
public:
    static constexpr const char* kInterruptionNotification = "AVAudioSessionInterruptionNotification";
    static constexpr int kInterruptionBegan = 1;
    static constexpr int kInterruptionEnded = 0;
    static constexpr int kShouldResume = 1;

    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
    enum Option {
        MixWithOthers = 0x1,
        AllowBluetooth = 0x4,
        DefaultToSpeaker = 0x8,
    };
    enum class Mode { Default, VoiceChat, VideoChat };
    enum class Step { Category, Mode, Active };

    static AudioSession& sharedInstance();

    // Each returns false and sets error when the step is refused.
    bool setCategory(Category category, int options, QString* error = nullptr);
    bool setMode(Mode mode, QString* error = nullptr);
    bool setActive(bool active, QString* error = nullptr);

    Category category() const { return category_; }
    int categoryOptions() const { return options_; }
    Mode mode() const { return mode_; }
    bool isActive() const { return active_; }

    static QString name(Category category);
    static QString name(Mode mode);

    // Tests: the next `times` requests of a step are refused (-1: every one).
    void failNext(Step step, int times);
    // Tests: what the session counted of each step since the last reset.
    int attempts(Step step) const;
    // Back to the state of a fresh app.
    void reset();
    // Posts the interruption notice.
    static void postInterruption(int type, int options = 0);

private:
    bool refuse(Step step, QString* error);

    Category category_ = Category::SoloAmbient;
    int options_ = 0;
    Mode mode_ = Mode::Default;
    bool active_ = false;
    int failures_[3] = { 0, 0, 0 };
    int attempts_[3] = { 0, 0, 0 };
};

} // namespace media
