#pragma once
// Sound files for the voice tests and benchmarks: 16-bit mono WAV files at the
// media room's rate, made and read back.
#include <QByteArray>
#include <QString>
#include <vector>

namespace soundfiles {

inline constexpr int kRate = 48000;

// A WAV file of 16-bit little-endian samples.
QByteArray wav(const QByteArray& pcm, int rate, int channels);
// One second of a tone: a whole number of periods, so that it loops without a click.
QByteArray tone(double hz);
// One second of silence that starts with a 10 ms burst of 1 kHz.
QByteArray click();
// The samples (-1 to 1) of a speaker file, checked to be a valid WAV file as
// it stands: its header's sizes are the file's. Empty with problem when not.
std::vector<double> samples(const QString& path, QString* problem);
// The first sound stream of a media file (a recorded clip, say), decoded by
// ffmpeg to mono at kRate, as samples (-1 to 1). Empty with problem when the
// file has none or ffmpeg cannot read it.
std::vector<double> decodedSound(const QString& path, QString* problem);
// The power of one frequency in a window of samples (Goertzel).
double power(const std::vector<double>& s, size_t from, size_t count, double hz);
// The loudest frequency of the window, in 10 Hz steps from 100 to 2000 Hz.
double peak(const std::vector<double>& s, size_t from, size_t count);

// The 20 ms holes in a window that should hold one steady tone of `hz`: frames
// whose level falls 20 dB below the window's usual level, or whose phase jumps
// against the frame before (a frame dropped or time stretched on the way).
struct Holes {
    int count = 0;
    double seconds = 0; // of the window looked at
    std::vector<size_t> at; // each hole's first sample
    double perMinute() const { return seconds > 0 ? count * 60 / seconds : 0; }
};
Holes holes(const std::vector<double>& s, size_t from, size_t count, double hz);

} // namespace soundfiles
