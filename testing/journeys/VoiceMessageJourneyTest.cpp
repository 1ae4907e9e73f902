// Voice messages on machines with and without sound: this machine has no
// sound device, so an app without a speaker file is a machine without a
// sound output and without a microphone; the speaker file of the
// configuration takes what would be played, the message tones as well, one
// after the other as a speaker plays them.
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/TestSupport.h"
#include "media/SoundOutput.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

using namespace journeys;

namespace {

// The voice's own rate.
constexpr int kRate = 8000;
// The microphone: thirty seconds of an 880 Hz tone at half scale, recorded at 48 kHz.
constexpr int kMicrophoneRate = 48000;
constexpr int kMicrophoneSeconds = 30;
constexpr double kToneHz = 880;
// How long Bob holds to talk.
constexpr int kHoldMs = 4400;

QByteArray tone()
{
    const int frames = kMicrophoneRate * kMicrophoneSeconds;
    QByteArray pcm(frames * 2, '\0');
    for (int i = 0; i < frames; ++i)
        qToLittleEndian(qint16(16000 * std::sin(2 * M_PI * kToneHz * i / kMicrophoneRate)), pcm.data() + 2 * i);
    return media::wavHeader(pcm.size(), kMicrophoneRate, 1) + pcm;
}

// The strongest frequency of 8192 mono samples from `from` on, by FFT with a
// Hann window.
double pitchOf(const QByteArray& wav, qint64 from, int rate)
{
    constexpr int n = 8192;
    std::vector<std::complex<double>> x(n);
    for (int i = 0; i < n; ++i) {
        const qint64 at = 44 + 2 * (from + i);
        const double s = at + 2 <= wav.size() ? qFromLittleEndian<qint16>(wav.constData() + at) : 0;
        x[size_t(i)] = s * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    }
    for (int i = 1, j = 0; i < n; ++i) { // bit reversal
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[size_t(i)], x[size_t(j)]);
    }
    for (int len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
        for (int i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (int k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> a = x[size_t(i + k)];
                const std::complex<double> b = x[size_t(i + k + len / 2)] * wk;
                x[size_t(i + k)] = a + b;
                x[size_t(i + k + len / 2)] = a - b;
            }
        }
    }
    int peak = 1;
    for (int k = 1; k < n / 2; ++k) {
        if (std::abs(x[size_t(k)]) > std::abs(x[size_t(peak)]))
            peak = k;
    }
    return double(peak) * rate / n;
}

// The world's configuration with these media keys added, written into dir.
QString withMedia(const QString& worldConfig, const QTemporaryDir& dir, const QString& name, const QJsonObject& media)
{
    QJsonObject config = QJsonDocument::fromJson(testsupport::readFile(worldConfig)).object();
    for (auto it = media.begin(); it != media.end(); ++it)
        config.insert(it.key(), it.value());
    const QString path = dir.filePath(name);
    return testsupport::writeFile(path, QJsonDocument(config).toJson()) ? path : QString();
}

// What a WAV file holds now: whether its header describes it (a header may
// lag behind samples just appended), how many bytes of samples the header
// counts and how loud they are. The app writes while the test reads, so a
// read may catch the file between two of its writes.
struct SpeakerFile {
    bool headerHolds = false;
    bool whole = false;
    qint64 dataBytes = 0;
    int rate = 0;
    int channels = 0;
    double rms = 0;
};

SpeakerFile readSpeaker(const QString& path)
{
    const QByteArray wav = testsupport::readFile(path);
    SpeakerFile file;
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(36, 4) != "data")
        return file;
    file.dataBytes = qFromLittleEndian<quint32>(wav.constData() + 40);
    file.headerHolds = qFromLittleEndian<quint32>(wav.constData() + 4) == 36 + file.dataBytes
        && file.dataBytes <= wav.size() - 44 && qFromLittleEndian<quint16>(wav.constData() + 34) == 16;
    file.rate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    file.channels = qFromLittleEndian<quint16>(wav.constData() + 22);
    file.whole = file.headerHolds && file.dataBytes == wav.size() - 44;
    double sum = 0;
    // A header read between two writes may count samples not yet written.
    const qint64 samples = std::min<qint64>(file.dataBytes, wav.size() - 44) / 2;
    for (qint64 i = 0; i < samples; ++i) {
        const double s = qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i) / 32768.0;
        sum += s * s;
    }
    file.rms = samples ? std::sqrt(sum / double(samples)) : 0;
    return file;
}

// A voice message's row: a bubble without a picture or a text (the chats
// here hold no other text than the friend request's greeting).
bool isVoice(const QString& text, const QStringList& parts)
{
    return parts.contains(QStringLiteral("bubble")) && !parts.contains(QStringLiteral("picture"))
        && !text.contains(QStringLiteral("hi Bob"));
}

bool isToast(const QString& text, const QString& zh, const QString& en)
{
    return text == zh || text == en;
}

} // namespace

TEST_F(Journey, AVoiceMessageIsRefusedWithoutSoundAndPlaysIntoTheSpeakerFile)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QString microphone = media.filePath(QStringLiteral("microphone.wav"));
    const QString speaker = media.filePath(QStringLiteral("speaker.wav"));
    ASSERT_TRUE(testsupport::writeFile(microphone, tone()));
    // Ada's machine as it is: no sound output, no microphone. Bob's has both as files.
    const QString bobConfig = withMedia(world().configPath(), media, QStringLiteral("bob.json"),
        { { "media.microphoneFile", microphone }, { "media.speakerFile", speaker } });
    ASSERT_FALSE(bobConfig.isEmpty());

    const auto pair = startAdaAndBobInTheirChat("voice", bobConfig);
    if (!pair)
        return;
    JourneyApp& ada = *pair->ada;
    JourneyApp& bob = *pair->bob;
    for (JourneyApp* app : { &ada, &bob })
        ASSERT_TRUE(app->tap("inputToolbar.voice")) << app->error().toStdString();

    // Without a microphone, holding to talk says so at once and sends nothing.
    ASSERT_TRUE(ada.hold("chat.holdToTalk", 1500)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("toastText", [](const QString& text) {
        return isToast(text, QStringLiteral("没有麦克风，无法录音"), QStringLiteral("No microphone: cannot record"));
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("no-microphone"));
    ASSERT_TRUE(ada.waitGone("toastText")) << ada.error().toStdString();
    EXPECT_EQ(ada.waitForRow("chat.messageList", isVoice, 0), -1) << "nothing was sent";

    // Bob's voice message reaches Ada, whose app cannot play it and says so.
    ASSERT_TRUE(bob.hold("chat.holdToTalk", kHoldMs)) << bob.error().toStdString();
    const int sent = bob.waitForRow("chat.messageList", isVoice);
    ASSERT_GE(sent, 0) << "Bob's voice message is in his chat: " << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("voice-sent"));
    const int received = ada.waitForRow("chat.messageList", isVoice);
    ASSERT_GE(received, 0) << "Bob's voice message reaches Ada: " << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("voice-received"));
    ASSERT_TRUE(ada.tapRow("chat.messageList", received, "bubble")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("toastText", [](const QString& text) {
        return isToast(text, QStringLiteral("无法播放声音"), QStringLiteral("cannot play sound"));
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("cannot-play-sound"));
    // The app lives on.
    ASSERT_TRUE(ada.waitGone("toastText")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("chat.messageList")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("still-running"));

    // Bob plays his voice message into the speaker file: it lasts as long as
    // he held the key, at the microphone's pitch.
    // What the file heard before (the message tones) stays in it; the voice follows.
    const SpeakerFile before = readSpeaker(speaker);
    ASSERT_TRUE(bob.tapRow("chat.messageList", sent, "bubble")) << bob.error().toStdString();
    SpeakerFile played;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            played = readSpeaker(speaker);
            const qint64 heldBytes = qint64(played.rate) * played.channels * 2 * kHoldMs / 1000;
            return played.headerHolds && played.dataBytes >= before.dataBytes + heldBytes * 9 / 10;
        },
        JourneyApp::kWaitMs))
        << "the speaker file holds " << played.dataBytes << " bytes of samples";
    ASSERT_TRUE(bob.shot("voice-played"));
    // The playback has ended once the file stops growing (it grows in real time while playing).
    QElapsedTimer still;
    still.start();
    qint64 lastBytes = -1;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            played = readSpeaker(speaker);
            if (!played.whole || played.dataBytes != lastBytes) {
                lastBytes = played.dataBytes;
                still.restart();
            }
            return played.whole && still.elapsed() >= 600;
        },
        JourneyApp::kWaitMs))
        << "the voice still plays after " << played.dataBytes / 2 / kRate << " s";
    if (before.headerHolds) {
        EXPECT_EQ(played.rate, before.rate) << "the file keeps its format";
    } else {
        EXPECT_EQ(played.rate, kRate) << "the voice's own rate, where it is the first sound";
    }
    ASSERT_EQ(played.channels, 1);
    const qint64 voiceStart = before.headerHolds ? before.dataBytes / 2 : 0;
    const double seconds = double(played.dataBytes / 2 - voiceStart) / played.rate;
    const double pitch = pitchOf(testsupport::readFile(speaker), voiceStart + played.rate / 2, played.rate);
    std::cout << "the voice message lasts " << seconds << " s at " << pitch << " Hz" << std::endl;
    EXPECT_NEAR(seconds, kHoldMs / 1000.0, 0.5) << "the message lasts as long as the hold";
    EXPECT_NEAR(pitch, kToneHz, 5) << "the microphone's pitch";
    // The tone's level is 16000 / 32768 / sqrt(2); the voice codec keeps most of it.
    EXPECT_GT(played.rms, 0.1) << "the samples are the tone, not silence";

    // Bob records a voice introduction on his profile; Ada finds it among his
    // moments, and her app, which cannot play it, says so.
    ASSERT_TRUE(bob.tap("chat.back")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("tabItem4")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("mine.header")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("ownProfile.voiceRow")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("profileVoice.record")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("profileVoice.bannerText", [](const QString& t) { return t.endsWith("00:02"); }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("profileVoice.record")) << bob.error().toStdString();
    ASSERT_GE(bob.waitForRow("profileVoice.list", [](const QString&, const QStringList&) { return true; }), 0)
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("voice-intro-recorded"));

    ASSERT_TRUE(ada.tap("chat.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.contactsButton")) << ada.error().toStdString();
    const int bobRow = ada.waitForRow("contacts.list", holding("bob"));
    ASSERT_GE(bobRow, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("contacts.list", bobRow)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("friendInfo.mediaRow", [](const QString& t) { return !t.isEmpty(); }))
        << ada.error().toStdString();
    // The moments list what the information page has read of them: opened
    // before that has come in, they are opened again.
    int voiceRow = -1;
    for (int attempt = 0; attempt < 10 && voiceRow < 0; ++attempt) {
        if (attempt > 0)
            ASSERT_TRUE(ada.tap("friendMoments.back")) << ada.error().toStdString();
        ASSERT_TRUE(ada.tap("friendInfo.mediaRow")) << ada.error().toStdString();
        voiceRow = ada.waitForRow("friendMoments.list", holding(QStringLiteral("语音介绍")), 2000);
    }
    ASSERT_GE(voiceRow, 0) << rowTexts(ada, "friendMoments.list").join(" | ").toStdString();
    ASSERT_TRUE(ada.tapRow("friendMoments.list", voiceRow)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("toastText", [](const QString& text) {
        return isToast(text, QStringLiteral("无法播放声音"), QStringLiteral("cannot play sound"));
    })) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("moments-cannot-play-sound"));
}
