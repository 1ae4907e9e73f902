#pragma once
// Plays the short prompt sounds of the IM side from the bundle's "sounds"
// folder. One instance for the process; at most one prompt plays at a time (a
// new one cuts the previous one off). Nothing plays while the app-wide message
// tone is off. Main thread only.
#include <QString>
#include <memory>

namespace media {
class SoundEffect;
}

class PromtHelper {
public:
    static PromtHelper& sharedInstance();

    void scanQRPromt();
    void tixintPromt();
    void newFriendAddSucessPromt();
    void audioRecordingPromt();
    void msgSendPromt();
    void audioPlayEndPromt();
    // Any sound of the bundle by name and type ("wav").
    void sw_playSoundFromCVXMessagesBundleWithName(const QString& name, const QString& type);

    // The player of the sound being played, or null.
    media::SoundEffect* avAudioPlayer() const { return avAudioPlayer_.get(); }

private:
    PromtHelper() = default;
    // Stops and frees the sound while the application is still up.
    static void releasePlayer();
    std::unique_ptr<media::SoundEffect> avAudioPlayer_;
    bool releaseRegistered_ = false;
};
