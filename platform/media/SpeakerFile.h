#pragma once
// The speaker file of the run ("media.speakerFile"): one writer for every
// sound that goes there (a call's or voice room's voices, a stream, a voice
// message), so that, like a speaker, it keeps everything heard, in order. The
// file is made anew by the first sound of the run, in that sound's rate and
// channels, and again only when it is gone from its folder; every later sound
// is appended, turned into that format. Its header is right after each write,
// so that a reader may take the file at any moment. Any thread.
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

        struct File; // one speaker file, shared by its sources

    private:
        friend class SpeakerFile;
        Source(std::shared_ptr<File> file, int sampleRate, int channelCount);
        // Mono samples at the file's rate, in the file's channels.
        void append(const QByteArray& mono);
        std::shared_ptr<File> file_;
        bool sameFormat_;
        std::unique_ptr<PcmResampler> resampler_; // to the file's rate, when it differs
    };

    // A source of that format on the speaker file at `path`; none (logged)
    // when the file cannot be written.
    static std::unique_ptr<Source> open(const QString& path, int sampleRate, int channelCount);
};

} // namespace media
