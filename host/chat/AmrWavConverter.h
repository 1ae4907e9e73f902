#pragma once
// Voice files between the recorder, the file servlets and the player: PCM
// recordings (in a CAF file or bare) become AMR-NB files at 12.2 kbit/s named
// "<duration ms>_<md5>.amr", and AMR-NB (or 3GP holding AMR) becomes WAV bytes
// the player knows. 8000 Hz mono 16-bit throughout, never resampled. No state;
// safe from any thread.
#include <QByteArray>
#include <QString>
#include <optional>

namespace AmrWavConverter {

inline constexpr int kSamplesPerFrame = 160;
inline const QByteArray kAmrMagic = QByteArrayLiteral("#!AMR\n");

// The written file's full path; none for no data or when it cannot be written.
std::optional<QString> convertCAFtoAMR(const QString& cafPath, const QString& toDir);
std::optional<QString> cafDataToAmrFile(const QByteArray& caf, int channels, int bitsPerSample, const QString& toDir);
// Where the audio bytes start ("caff", "desc", "free", "data"); 0 for any other layout.
qsizetype cafAudioDataOffset(const QByteArray& caf);
quint64 readBigEndianUInt64(const char* bytes);
std::optional<QString> pcmDataToAmrFile(const QByteArray& pcm, int channels, int bitsPerSample, const QString& toDir);
// One frame of 160 mono 16-bit samples from the layout; the input bytes used.
int readPcmFrame(const char* in, int channels, int bitsPerSample, qint16* out);

// WAV bytes; none for empty data, for data that is neither AMR nor 3GP
// holding AMR, and for AMR whose first frame cannot be read (a player handed
// the AMR bytes would only fail later). error, when given, says why.
std::optional<QByteArray> amrDataToWavData(const QByteArray& data, QString* error = nullptr);
QByteArray android3gpDataToAmrData(const QByteArray& data);
int frameSizeOfMode(int mode);
// The frame at `at`: its size (header byte included) when its mode is 0 to 7
// and it lies wholly within the data, copied into frame (32 bytes); else 0.
int readFirstAmrFrame(const QByteArray& amr, qsizetype at, unsigned char* frame);
// The next frame of the first frame's header byte and size at or after `at`
// (bytes before it are skipped), copied into frame: the bytes from `at` to
// its end, or 0 when there is none or it runs past the end.
qsizetype readNextAmrFrame(const QByteArray& amr, qsizetype at, unsigned char* frame, int frameSize, uchar header);
// Appends the 48-byte header of a WAV holding that many decoded frames.
void appendWavHeader(QByteArray& out, int frames);

} // namespace AmrWavConverter
