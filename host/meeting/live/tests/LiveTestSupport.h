#pragma once
// The camera and microphone of the live tests: a picture file (a bright test
// card) and a WAV file of a steady tone, named in the configuration.
#include "harness/TestSupport.h"
#include "os/Config.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cmath>

namespace livetest {

constexpr int kToneHz = 440;
// The card's left half; the mirror test looks for it on the other side.
inline const QColor kCardLeft(230, 40, 40);
inline const QColor kCardRight(40, 80, 230);

inline QByteArray toneWav(int hz = kToneHz, int rate = 44100, int seconds = 2)
{
    const int samples = rate * seconds;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(12000 * std::sin(2 * M_PI * hz * i / rate));
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    QByteArray header("RIFF", 4);
    auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    header += u32(36 + pcm.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2)
        + u16(16) + "data" + u32(pcm.size());
    return header + pcm;
}

// Points the camera and microphone at files in the test's home.
inline void installCaptureFiles()
{
    QImage card(360, 640, QImage::Format_RGB32);
    QPainter painter(&card);
    painter.fillRect(0, 0, 180, 640, kCardLeft);
    painter.fillRect(180, 0, 180, 640, kCardRight);
    painter.end();
    const QString image = testsupport::home() + QStringLiteral("/camera.png");
    card.save(image);
    const QString wav = testsupport::home() + QStringLiteral("/microphone.wav");
    testsupport::writeFile(wav, toneWav());
    Config::instance().set(QStringLiteral("media.cameraFile"), image);
    Config::instance().set(QStringLiteral("media.microphoneFile"), wav);
}

// Back to the machine's own devices and access answers.
inline void removeCaptureFiles()
{
    for (const char* key :
        { "media.cameraFile", "media.microphoneFile", "media.cameraAccess", "media.microphoneAccess" })
        Config::instance().set(QString::fromLatin1(key), QVariant());
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 60)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace livetest
