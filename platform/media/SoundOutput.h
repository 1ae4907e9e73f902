#pragma once
// Where the app's sound goes and where its recordings come from, decided here
// for every player and recorder (voice messages, short videos, background
// music, live audio, sound effects, the microphone).
//
// The WAV file named by "media.speakerFile" stands for the speaker, as the
// microphone file stands for the microphone: when it is set, sound goes there
// even where the machine has an output. Otherwise sound goes to the machine's
// default output; with neither, there is nowhere to play and players refuse
// (never handing Qt Multimedia a player without an output, which crashes in
// its audio thread). Main thread only.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace media {

struct SoundOutput {
    enum class Kind { None, Device, File };
    Kind kind = Kind::None;
    // The speaker file, for Kind::File.
    QString file;
    explicit operator bool() const { return kind != Kind::None; }
};

// The speaker file when configured, else the machine's output, else none.
SoundOutput soundOutput();
// A microphone to record from: the microphone file, or the machine's input.
bool hasSoundInput();

// The 16-bit PCM of a RIFF WAVE file.
struct WavPcm {
    QByteArray samples;
    int sampleRate = 8000;
    int channelCount = 1;
};
// The samples of a 16-bit PCM WAV file's bytes (whole frames only); none for
// anything else.
std::optional<WavPcm> pcmOfWav(const QByteArray& wav);

// The 44-byte header of a 16-bit PCM WAV file with that many bytes of samples.
QByteArray wavHeader(qint64 dataBytes, int sampleRate, int channelCount);

// A WAV file that grows as samples are written, its header's sizes kept right
// at every write, so that a reader may take it at any moment. Opening starts
// the file anew.
class WavFileWriter {
public:
    bool open(const QString& path, int sampleRate, int channelCount);
    void write(const QByteArray& pcm);
    // Samples at that byte of the samples, over what was there and on past the end.
    void writeAt(qint64 offset, const QByteArray& pcm);
    void close();
    bool isOpen() const { return file_.isOpen(); }

private:
    void writeHeader();

    QFile file_;
    int sampleRate_ = 8000;
    int channelCount_ = 1;
    qint64 dataBytes_ = 0;
};

} // namespace media
