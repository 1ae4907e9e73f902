#pragma once
// The speaker file of the run ("media.speakerFile"): one output for every
// sound that goes there (a call's or voice room's voices, a stream, a voice
// message), so that, like a speaker, it keeps everything heard, in order, and
// plays sounds that come at once together. The file is made anew by the first
// sound of the run, in that sound's rate and channels, and again only when it
// is gone from its folder; every later sound is turned into that format.
//
// Each source comes in real time (as it is received, or paced by the clock)
// and is placed where it joined the file, its end at first, then on from
// there: a sound alone follows what the file heard before, and sounds that
// play at the same time are added to each other, so that the file grows as
// long as the time they played and each keeps its own sound whole. A source
// that falls behind the file's end by more than a couple of seconds (it lost
// that much, or was held up past it) joins at the end again. Its header is
// right after each write, so that a reader may take the file at any moment.
// Any thread.
#include <QByteArray>
#include <QString>
#include <memory>

namespace media {

class PcmResampler;

class SpeakerFile {
public:
    // One sound that goes to the speaker file, in its own format.
    class Source {
    public:
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        // Interleaved 16-bit samples of the source's format (whole frames).
        // One thread at a time for a source.
        void write(const QByteArray& pcm);
        // The source stood still (a paused player): what it writes next
        // plays from the file's end, not from where it stopped.
        void rejoin();

        struct File; // one speaker file, shared by its sources

    private:
        friend class SpeakerFile;
        Source(std::shared_ptr<File> file, int sampleRate, int channelCount);
        // Mono samples at the file's rate, in the file's channels.
        void append(const QByteArray& mono);
        std::shared_ptr<File> file_;
        // Where the source's next frame goes in the file (under the file's
        // lock); -1 until it plays, or after it stood still.
        qint64 at_ = -1;
        quint64 made_ = 0; // which making of the file `at_` is in
        bool sameFormat_;
        std::unique_ptr<PcmResampler> resampler_; // to the file's rate, when it differs
    };

    // A source of that format on the speaker file at `path`; none (logged)
    // when the file cannot be written.
    static std::unique_ptr<Source> open(const QString& path, int sampleRate, int channelCount);
};

} // namespace media
