#pragma once
// The pieces of the media backend library, each in its own file; Entry.cpp
// hands them out through the one exported function.
#include "media/Backend.h"
#include "media/StreamGate.h"

namespace media::qt {

std::unique_ptr<AudioPlayer> makeAudioPlayer();
std::unique_ptr<AudioRecorder> makeMicrophoneRecorder();
std::unique_ptr<AudioCapture> makeMicrophone(const QByteArray& deviceId);
std::unique_ptr<FrameSource> makeCamera(const QByteArray& deviceId);
std::unique_ptr<FrameSource> makeVideoFileSource(const QString& path);
std::unique_ptr<MovieFileOutput> makeMovieOutput(
    const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone);
std::unique_ptr<PlayerEngine> makePlayer(MediaPlayer& owner, const SoundOutput& output);
std::unique_ptr<SoundEngine> makeSound();
std::unique_ptr<StreamGate> makeStreamGate(const QUrl& source);

} // namespace media::qt
