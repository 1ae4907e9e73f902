// Voice messages in the friend chat: a hold on "按住 说话" records from the
// microphone (a WAV file stands in for it), turns the recording into AMR, uploads
// it and sends it; the friend's copy is downloaded from the voice servlet and
// played as WAV. One voice plays at a time, and leaving the chat stops it.
// Also the hold's refusals (too short, slid off, no microphone access) and
// the bubble's failures.
#include "FriendChatFixture.h"
#include "chat/AmrWavConverter.h"
#include "chat/ChatIcons.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "chat/voice/CVXAudioMediaItem.h"
#include "chat/voice/HoldToTalkController.h"
#include "chat/voice/VoiceIcons.h"
#include "harness/FakeAudioPlayer.h"
#include "im/base/FileWorkHold.h"
#include "im/base/md5.h"
#include "im/files/SendVoiceHelper.h"
#include "media/AudioPlayback.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "ui/AlertController.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>
#include <cmath>

using namespace friendchat;

namespace {

using FakePlayer = testsupport::FakeAudioPlayer;

// A WAV file of a voice-band tone, ms long.
QString wavFile(int ms)
{
    const int samples = ms * 8;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian(qint16(9000 * std::sin(i * 0.25)), pcm.data() + 2 * i);
    QByteArray wav;
    AmrWavConverter::appendWavHeader(wav, 0);
    const QString path = testsupport::home() + QStringLiteral("/mic.wav");
    testsupport::writeFile(path, wav.left(44) + pcm);
    return path;
}

class VoiceMessages : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        media::AudioPlayer::setFactory([this] {
            auto player = std::make_unique<FakePlayer>(&played);
            lastPlayer = player.get();
            return player;
        });
        Config::instance().set(QStringLiteral("media.microphoneFile"), wavFile(1500));
    }
    void TearDown() override
    {
        media::AudioPlayer::setFactory({});
        Config::instance().set(QStringLiteral("media.microphoneFile"), QString());
        Config::instance().set(QStringLiteral("media.microphoneAccess"), true);
        FriendChatScreen::TearDown();
    }

    static QImage keyImage(QPushButton* key, bool pressed)
    {
        return key->property(pressed ? "keyPressedImage" : "keyNormalImage").value<QImage>();
    }
    static QImage asset(const char* name) { return ChatIcons::image(QString::fromLatin1(name), QSize(30, 30)); }

    // Voice mode on, and the hold button.
    QPushButton* holdButton(ChatViewController* chat)
    {
        if (!chat->holdToTalk()->isVoiceMode())
            chat->inputArea()->inputToolbar()->leftBarButtonItem()->click();
        return chat->view()->findChild<QPushButton*>(QStringLiteral("chat.holdToTalk"));
    }

    // Presses the hold button and waits until the recording runs.
    void press(ChatViewController* chat)
    {
        QTest::mousePress(holdButton(chat), Qt::LeftButton);
        ASSERT_TRUE(testsupport::runUntil([&] { return chat->holdToTalk()->isRecording(); }));
    }

    // Logged in with the friend's chat open and a hold begun: the chat, or
    // null, and the recording's path.
    std::pair<ChatViewController*, QString> holdInChat()
    {
        loginMe();
        peer(kFriend);
        ChatViewController* chat = openChat();
        if (!chat)
            return {};
        press(chat);
        return { chat, chat->holdToTalk()->holdToTalkRecordingPath() };
    }

    // The main loop turns while the work waits on the worker.
    static void expectTheLoopTurnsWhileHeld(const FileWorkHold& work)
    {
        ASSERT_TRUE(testsupport::runUntil([&] { return work.arrived() == 1; }));
        bool turned = false;
        DispatchQueue::main().async([&] { turned = true; });
        ASSERT_TRUE(testsupport::runUntil([&] { return turned; }));
    }

    QList<QByteArray> played;
    FakePlayer* lastPlayer = nullptr; // the player of the newest playback
};

} // namespace

TEST_F(VoiceMessages, AHeldRecordingIsSentAndTheFriendsCopyIsDownloadedAndPlayed)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);

    QPushButton* hold = holdButton(chat);
    ASSERT_TRUE(hold);
    EXPECT_TRUE(hold->isVisible());
    EXPECT_FALSE(chat->inputArea()->composer()->isVisible()) << "the button covers the composer";
    EXPECT_EQ(hold->text(), HoldToTalkController::kHoldTitle());
    EXPECT_EQ(hold->geometry(), chat->inputArea()->composer()->geometry());

    press(chat);
    EXPECT_EQ(hold->text(), HoldToTalkController::kReleaseTitle());
    EXPECT_FALSE(chat->holdToTalk()->holdToTalkShouldCancel());
    ASSERT_TRUE(chat->holdToTalk()->holdToTalkRecorder());
    const QString caf = chat->holdToTalk()->holdToTalkRecordingPath();
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(caf).path()));
    ASSERT_TRUE(chat->holdToTalk()->holdToTalkOverlayView());
    time.advance(1200);
    EXPECT_EQ(chat->holdToTalk()->durationLabel()->text(), QStringLiteral("1\""));
    int lit = 0;
    for (QWidget* bar : chat->holdToTalk()->volumeBars())
        lit += bar->property("lit").toBool();
    EXPECT_GT(lit, 3) << "a loud tone lights most bars";
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-hold-to-talk"));
    // The panel covers the screen's view whatever its size, the box centred.
    QWidget* overlay = chat->holdToTalk()->holdToTalkOverlayView();
    QWidget* box = overlay->findChild<QWidget*>(QStringLiteral("chat.holdToTalkBox"));
    const QSize before = chat->view()->size();
    chat->view()->resize(before + QSize(40, 60));
    EXPECT_EQ(overlay->geometry(), chat->view()->rect());
    EXPECT_EQ(box->geometry().center(), overlay->rect().center());
    chat->view()->resize(before);

    QTest::mouseRelease(hold, Qt::LeftButton);
    EXPECT_FALSE(chat->holdToTalk()->holdToTalkOverlayView());
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(caf)) << "the CAF recording is removed";
    const CVXMessage::Ptr sent = chat->getChattingDatasList().last();
    EXPECT_EQ(sent->msgType, 2);
    // The voice lasts as long as the hold, not as long as the microphone's file.
    EXPECT_TRUE(QRegularExpression("^1200_[0-9a-f]{32}\\.amr$").match(sent->text).hasMatch())
        << sent->text.toStdString();
    EXPECT_EQ(ui.sentSounds, 0) << "voice goes without the sent sound";
    const auto uploads = files->uploads(QStringLiteral("MsgVoiceUploader"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads.first().data.startsWith(AmrWavConverter::kAmrMagic));
    EXPECT_EQ(uploads.first().data.size(), 6 + 60 * 32);
    const QJsonObject body
        = QJsonDocument::fromJson(fay.messagesOfTypeu(3).first().value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(body.value("ty").toInt(), 2);
    EXPECT_EQ(body.value("m").toString(), sent->text);

    // The friend's device has no copy: the voice comes from the servlet.
    QFile::remove(SendVoiceHelper::getSendVoiceSavedDirHasSlash() + sent->text);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, sent->text, 2), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 2; }));
    const CVXMessage::Ptr back = chat->getChattingDatasList().last();
    CVXAudioMediaItem* incoming = CVXAudioMediaItem::itemFor(*back);
    ASSERT_TRUE(incoming);
    EXPECT_FALSE(incoming->appliesMediaViewMaskAsOutgoing());
    EXPECT_EQ(incoming->durationText(), QStringLiteral("1''"));
    incoming->onPlayButton(chat);
    EXPECT_TRUE(incoming->isProgressVisible()) << "the download bar shows on incoming voices";
    ASSERT_TRUE(testsupport::runUntil([&] { return played.size() == 1; }));
    const QByteArray wav = played.first();
    ASSERT_EQ(wav.size(), 48 + 320 * 60);
    const quint32 byteRate = qFromLittleEndian<quint32>(wav.constData() + 28);
    const quint32 dataBytes = qFromLittleEndian<quint32>(wav.constData() + 44);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 8000u);
    EXPECT_EQ(dataBytes, quint32(wav.size() - 48));
    EXPECT_DOUBLE_EQ(double(dataBytes) / byteRate, 1.2) << "the whole 1.2 s recording plays";
    EXPECT_TRUE(incoming->isPlaying());
    EXPECT_FALSE(incoming->isProgressVisible());
    EXPECT_GT(incoming->playImageFrame(), 0);
    time.advance(250);
    testsupport::screenshot(window->contentView(), QStringLiteral("friend-chat-voice"));

    // Starting the other voice stops this one; tapping a playing one stops it.
    CVXAudioMediaItem* outgoing = CVXAudioMediaItem::itemFor(*sent);
    ASSERT_TRUE(outgoing);
    testsupport::LogCapture stopLog;
    outgoing->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return played.size() == 2; }));
    EXPECT_TRUE(stopLog.contains(QStringLiteral("来自 %1").arg(quint64(outgoing->mediaHash()))))
        << "the stop request names the item by its hash";
    EXPECT_EQ(played.size(), 2);
    EXPECT_FALSE(incoming->isPlaying());
    EXPECT_EQ(incoming->playImageFrame(), 0) << "back to the still icon";
    EXPECT_TRUE(outgoing->isPlaying());
    outgoing->onPlayButton(chat);
    EXPECT_FALSE(outgoing->isPlaying());
    outgoing->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return played.size() == 3; })) << "played again from the start";
    EXPECT_TRUE(outgoing->isPlaying());

    // A new hold stops the playback first.
    press(chat);
    EXPECT_FALSE(outgoing->isPlaying());
    QTest::mouseRelease(hold, Qt::LeftButton);

    // A decoding error ends the playback and says why.
    incoming->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return incoming->isPlaying(); }));
    {
        testsupport::LogCapture log;
        lastPlayer->fail(QStringLiteral("bad frame"));
        EXPECT_TRUE(log.contains(
            QStringLiteral("[语音播放] 【NO】播放音频文件%1时出错了，原因:bad frame").arg(incoming->audioFileName())));
        EXPECT_FALSE(incoming->isPlaying());
        EXPECT_EQ(incoming->playImageFrame(), 0);
    }

    incoming->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return incoming->isPlaying(); }));
    nav->popViewController(false);
    settle();
    EXPECT_FALSE(incoming->isPlaying()) << "leaving the chat stops the voice";
}

// The recording's conversion and the voice's decoding wait on the file
// worker while the main loop goes on; their results come back afterwards.
TEST_F(VoiceMessages, AVoiceIsConvertedAndDecodedOffTheMainThread)
{
    const auto [chat, caf] = holdInChat();
    ASSERT_TRUE(chat);
    time.advance(1200);
    {
        FileWorkHold work;
        QTest::mouseRelease(holdButton(chat), Qt::LeftButton);
        expectTheLoopTurnsWhileHeld(work);
        EXPECT_FALSE(chat->holdToTalk()->holdToTalkOverlayView());
        EXPECT_TRUE(QFileInfo::exists(caf)) << "the recording waits for its conversion";
        EXPECT_EQ(chat->messagesModel()->rowCount(), 0);
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return peer(kFriend).messagesOfTypeu(3).size() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(caf));

    CVXAudioMediaItem* item = CVXAudioMediaItem::itemFor(*chat->getChattingDatasList().last());
    ASSERT_TRUE(item);
    {
        FileWorkHold work;
        item->onPlayButton(chat);
        expectTheLoopTurnsWhileHeld(work);
        EXPECT_TRUE(played.isEmpty());
        EXPECT_FALSE(item->isPlaying());
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return played.size() == 1; }));
    EXPECT_TRUE(played.first().startsWith("RIFF"));
    EXPECT_TRUE(item->isPlaying());

    // Stopped while its file is decoded: the late result does not play.
    item->onPlayButton(chat);
    EXPECT_FALSE(item->isPlaying());
    {
        FileWorkHold work;
        item->onPlayButton(chat);
        ASSERT_TRUE(testsupport::runUntil([&] { return work.arrived() == 1; }));
        CVXAudioMediaItem::stopPlayRequestNotificatin_POST(QStringLiteral("test"));
        item->clearCachedMediaViews();
    }
    settle();
    EXPECT_EQ(played.size(), 1);
    EXPECT_FALSE(item->isPlaying());
}

TEST_F(VoiceMessages, AHoldIsDiscardedWhenShortSlidOffOrRefused)
{
    // Too short.
    const auto [chat, caf] = holdInChat();
    ASSERT_TRUE(chat);
    PeerClient& fay = peer(kFriend);
    QPushButton* hold = holdButton(chat);
    time.advance(900);
    QTest::mouseRelease(hold, Qt::LeftButton);
    EXPECT_EQ(ui.toasts.last(), QStringLiteral("info:") + HoldToTalkController::kTooShort());
    EXPECT_FALSE(QFileInfo::exists(caf));

    // Slid off, back on, off again and released outside.
    press(chat);
    QTest::mouseMove(hold, QPoint(hold->width() / 2, -60));
    EXPECT_EQ(hold->text(), HoldToTalkController::kCancelTitle());
    EXPECT_EQ(chat->holdToTalk()->hintLabel()->text(), HoldToTalkController::kHintCancel());
    QTest::mouseMove(hold, QPoint(hold->width() / 2, hold->height() / 2));
    EXPECT_EQ(hold->text(), HoldToTalkController::kReleaseTitle());
    EXPECT_EQ(chat->holdToTalk()->hintLabel()->text(), HoldToTalkController::kHintNormal());
    QTest::mouseMove(hold, QPoint(hold->width() / 2, -60));
    time.advance(2000);
    QTest::mouseRelease(hold, Qt::LeftButton, {}, QPoint(hold->width() / 2, -60));
    EXPECT_EQ(ui.toasts.last(), QStringLiteral("info:") + HoldToTalkController::kCancelled());
    EXPECT_EQ(hold->text(), HoldToTalkController::kHoldTitle());

    // Slid off and back, then released on the button: that one is sent.
    press(chat);
    chat->holdToTalk()->holdToTalkTouchDragExit();
    chat->holdToTalk()->holdToTalkTouchDragEnter();
    time.advance(1000);
    QTest::mouseRelease(hold, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));

    // No microphone access: a toast, no recording.
    Config::instance().set(QStringLiteral("media.microphoneAccess"), false);
    QTest::mousePress(hold, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return ui.toasts.last() == QStringLiteral("info:") + HoldToTalkController::kNoPermission(); }));
    EXPECT_FALSE(chat->holdToTalk()->isRecording());
    EXPECT_FALSE(chat->holdToTalk()->holdToTalkOverlayView());
    QTest::mouseRelease(hold, Qt::LeftButton);
    settle();
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1);
    EXPECT_EQ(chat->messagesModel()->rowCount(), 1);

    // The voice key back: the composer shows again.
    chat->inputArea()->inputToolbar()->leftBarButtonItem()->click();
    EXPECT_FALSE(hold->isVisible());
    EXPECT_TRUE(chat->inputArea()->composer()->isVisible());
}

TEST(VoiceBubble, ShowsTheSecondsOfItsFileName)
{
    const struct {
        const char* name;
        const char* shown;
    } cases[] = { { "nodigits.amr", "0''" }, { "1999_ab.amr", "1''" }, { "0_ab.amr", "1''" }, { "2500_ab.amr", "2''" },
        { "61000_ab.amr", "61''" } };
    for (const auto& c : cases)
        EXPECT_EQ(CVXAudioMediaItem(QString::fromLatin1(c.name)).durationText(), QString::fromLatin1(c.shown))
            << c.name;
}

TEST(HoldToTalkMeter, LightsBarsByLevel)
{
    const struct {
        double db;
        int lit;
    } cases[] = { { -160, 0 }, { -50, 0 }, { -40, 1 }, { -25, 3 }, { -1, 6 }, { 0, 7 }, { 6, 7 } };
    for (const auto& c : cases)
        EXPECT_EQ(HoldToTalkController::litBars(c.db), c.lit) << c.db;
}

TEST_F(VoiceMessages, AVoiceThatCannotBeFetchedOrReadDoesNotPlay)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);

    // Not on the server: the download fails with an alert.
    const QString missing = QStringLiteral("2000_0123456789abcdef0123456789abcdef.amr");
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, missing, 2), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 1; }));
    CVXAudioMediaItem* item = CVXAudioMediaItem::itemFor(*chat->getChattingDatasList().last());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->durationText(), QStringLiteral("2''"));
    item->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AlertController*>(window->topMostViewController()); }));
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    EXPECT_EQ(alert->message(), CVXAudioMediaItem::kDownloadFailed());
    EXPECT_TRUE(played.isEmpty());
    alert->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction0"))->click();
    settle();

    // Damaged on the device: nothing plays, the reason is logged.
    const QString damaged = QStringLiteral("1000_fedcba9876543210fedcba9876543210.amr");
    QDir().mkpath(SendVoiceHelper::getSendVoiceSavedDir());
    testsupport::writeFile(
        SendVoiceHelper::getSendVoiceSavedDirHasSlash() + damaged, AmrWavConverter::kAmrMagic + QByteArray(3, '\x3c'));
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, damaged, 2), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 2; }));
    testsupport::LogCapture log;
    CVXAudioMediaItem* broken = CVXAudioMediaItem::itemFor(*chat->getChattingDatasList().last());
    broken->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return log.contains(QStringLiteral("damaged AMR-NB file")); }));
    EXPECT_FALSE(broken->isPlaying());
    EXPECT_TRUE(played.isEmpty());

    // A body that is not the voice its name's MD5 promises is dropped.
    const QString forged = QStringLiteral("1000_") + md5::md5HashOfData("the real voice") + QStringLiteral(".amr");
    files->putBinary(forged, AmrWavConverter::kAmrMagic + QByteArray(32, '\x3c'));
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, forged, 2), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 3; }));
    CVXAudioMediaItem::itemFor(*chat->getChattingDatasList().last())->onPlayButton(chat);
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AlertController*>(window->topMostViewController()); }));
    EXPECT_EQ(qobject_cast<AlertController*>(window->topMostViewController())->message(),
        CVXAudioMediaItem::kDownloadFailed());
    EXPECT_FALSE(QFileInfo::exists(SendVoiceHelper::getSendVoiceSavedDirHasSlash() + forged));
    EXPECT_TRUE(played.isEmpty());
    qobject_cast<AlertController*>(window->topMostViewController())
        ->view()
        ->findChild<QAbstractButton*>(QStringLiteral("alertAction0"))
        ->click();
    settle();

    // A name from the peer that would leave the voice folder is refused.
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, QStringLiteral("../../1000_x.amr"), 2), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 4; }));
    CVXAudioMediaItem::itemFor(*chat->getChattingDatasList().last())->onPlayButton(chat);
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(VoiceMessages, AHoldStopsAndSendsByItselfAfter120Seconds)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    QPushButton* hold = holdButton(chat);

    press(chat);
    time.advance(119900);
    EXPECT_TRUE(chat->holdToTalk()->isRecording());
    time.advance(200);
    EXPECT_FALSE(chat->holdToTalk()->isRecording());
    EXPECT_FALSE(chat->holdToTalk()->holdToTalkOverlayView());
    EXPECT_EQ(hold->text(), HoldToTalkController::kHoldTitle());
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));

    // The finger, still down, slides off and lifts: nothing to cancel.
    const int toasts = ui.toasts.size();
    QTest::mouseMove(hold, QPoint(hold->width() / 2, -60));
    EXPECT_EQ(hold->text(), HoldToTalkController::kHoldTitle());
    QTest::mouseRelease(hold, Qt::LeftButton, {}, QPoint(hold->width() / 2, -60));
    settle();
    EXPECT_FALSE(ui.toasts.mid(toasts).contains(QStringLiteral("info:") + HoldToTalkController::kCancelled()));
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 1);
    EXPECT_EQ(chat->messagesModel()->rowCount(), 1);
}

TEST_F(VoiceMessages, TheInputKeysShowTheirPicturesAndTheirPressedPictures)
{
    loginMe();
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);
    CVXMessagesInputToolbar* toolbar = chat->inputArea()->inputToolbar();
    QPushButton* voice = toolbar->leftBarButtonItem();
    QPushButton* face = toolbar->leftBarButton2Item();
    QPushButton* more = toolbar->rightBarButtonItem();
    EXPECT_EQ(keyImage(face, false), asset("chat_face_icon_normal"));
    EXPECT_EQ(keyImage(face, true), asset("chat_face_icon_pressed"));
    EXPECT_EQ(keyImage(more, false), asset("chatting_list_view_plus_normal_icon"));
    EXPECT_EQ(keyImage(more, true), asset("chatting_list_view_plus_pressed_icon"));
    EXPECT_NE(asset("chatting_list_view_plus_normal_icon"), asset("chatting_list_view_plus_pressed_icon"));

    // Held down, a key shows its pressed picture; let go, its normal one.
    const QImage normalShown = more->icon().pixmap(QSize(30, 30)).toImage();
    QTest::mousePress(more, Qt::LeftButton);
    EXPECT_NE(more->icon().pixmap(QSize(30, 30)).toImage(), normalShown);
    QTest::mouseRelease(more, Qt::LeftButton);
    EXPECT_EQ(more->icon().pixmap(QSize(30, 30)).toImage(), normalShown);
    settle();
    chat->inputArea()->hideBottomBox();

    // Voice mode: the voice key shows the keyboard; the face board: the face key does.
    voice->click();
    EXPECT_EQ(keyImage(voice, false), asset("chat_keyboard_icon_normal"));
    EXPECT_EQ(keyImage(voice, true), asset("chat_keyboard_icon_pressed"));
    face->click();
    EXPECT_FALSE(chat->holdToTalk()->isVoiceMode());
    EXPECT_EQ(keyImage(voice, false), VoiceIcons::voiceIconWithSize(28, Qt::black));
    EXPECT_EQ(keyImage(face, false), asset("chat_keyboard_icon_normal"));
    EXPECT_EQ(keyImage(face, true), asset("chat_keyboard_icon_pressed"));
    face->click();
    EXPECT_EQ(keyImage(face, false), asset("chat_face_icon_normal"));
}
