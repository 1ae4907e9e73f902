// The profile voices against the loopback IM server: the list, playing with
// and without a download, recording and uploading, and deleting.
#include "screens/VoicesViewController.h"

#include "FilesTestSupport.h"
#include "chat/AmrWavConverter.h"
#include "harness/FakeAudioPlayer.h"
#include "im/files/UploadPVoiceHelper.h"
#include "media/AudioPlayback.h"
#include "screens/AudioRecorderViewController.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>
#include <cmath>

using namespace filestest;

namespace {

using FakePlayer = testsupport::FakeAudioPlayer;

QByteArray tonePcm(int frames)
{
    QByteArray pcm(frames * 320, '\0');
    for (int i = 0; i < frames * 160; ++i)
        qToLittleEndian(qint16(6000 * std::sin(i * 0.3)), pcm.data() + 2 * i);
    return pcm;
}

// An AMR voice of the given length, as the server holds it.
QByteArray amrVoice(int frames, QString* name)
{
    const QString dir = testsupport::home() + "/made";
    const QString path = *AmrWavConverter::pcmDataToAmrFile(tonePcm(frames), 1, 16, dir);
    *name = QFileInfo(path).fileName();
    return readFile(path);
}

QJsonArray row(const QString& id, const QString& file, const QString& views)
{
    return QJsonArray { id, file, "3.1K", "3100", views, "2026-01-01" };
}

class VoicesTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        media::AudioPlayer::setFactory([this] {
            auto player = std::make_unique<FakePlayer>(&played);
            players.append(player.get());
            return player;
        });
        window.setRootViewController(nav);
    }
    void TearDown() override
    {
        media::AudioPlayer::setFactory({});
        FilesFixture::TearDown();
    }
    VoicesViewController* open(const QString& uid, bool canMgr)
    {
        auto* screen = new VoicesViewController(uid, canMgr);
        nav->pushViewController(screen, false);
        return screen;
    }
    AlertController* alert() const { return qobject_cast<AlertController*>(window.topMostViewController()); }

    ApplicationWindow window;
    NavigationController* nav = new NavigationController(new ViewController);
    QList<QByteArray> played;
    QList<QPointer<media::AudioPlayer>> players;
};

} // namespace

TEST_F(VoicesTest, ListsPlaysAndDownloadsVoices)
{
    QString longName, shortName;
    const QByteArray longVoice = amrVoice(120, &longName); // 2400 ms
    const QByteArray shortVoice = amrVoice(45, &shortName); // 900 ms
    rest.setProfileMediaRows(
        "7", 1, { row("r1", longName, "5"), row("r2", shortName, "0"), row("r3", "nounderscore.amr", "1") });
    files.putBinary(longName, longVoice);
    QDir().mkpath(UploadPVoiceHelper::getSendVoiceSavedDir());
    ASSERT_TRUE(testsupport::writeFile(UploadPVoiceHelper::getSendVoiceSavedDirHasSlash() + shortName, shortVoice));

    auto* screen = open("7", false);
    EXPECT_EQ(screen->title(), "声音");
    EXPECT_TRUE(screen->rightBarButtonItem().isEmpty()) << "a friend's voices cannot be managed";
    auto* model = screen->model();
    QAbstractItemModelTester tester(model);
    ASSERT_TRUE(testsupport::runUntil([&] { return model->rowCount() == 3; }));
    EXPECT_EQ(model->index(0, 0).data(VoicesModel::DurationRole).toString(), "2''");
    EXPECT_EQ(model->index(1, 0).data(VoicesModel::DurationRole).toString(), "1''");
    EXPECT_FALSE(model->index(0, 0).data(VoicesModel::CanDeleteRole).toBool());
    testsupport::screenshot(window.contentView(), "voices");

    // On the device: plays without a download.
    screen->clickCellToPlay(1);
    EXPECT_EQ(model->index(1, 0).data(VoicesModel::StatusRole).toInt(), 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return played.size() == 1; }));
    EXPECT_TRUE(played[0].startsWith("RIFF"));
    EXPECT_EQ(model->index(1, 0).data(VoicesModel::StatusRole).toInt(), 0);
    EXPECT_TRUE(model->index(1, 0).data(VoicesModel::PlayingRole).toBool());
    // A second tap stops it.
    screen->clickCellToPlay(1);
    EXPECT_FALSE(model->index(1, 0).data(VoicesModel::PlayingRole).toBool());
    EXPECT_FALSE(screen->isAudioPlaying());

    // Not on the device: downloaded, then played.
    screen->clickCellToPlay(0);
    EXPECT_EQ(model->index(0, 0).data(VoicesModel::StatusRole).toInt(), 1);
    ASSERT_TRUE(testsupport::runUntil([&] { return played.size() == 2; }));
    EXPECT_EQ(model->index(0, 0).data(VoicesModel::StatusRole).toInt(), 2);
    EXPECT_EQ(played[1].size(), 48 + 320 * 120);
    // Playback's end clears the playing voice.
    static_cast<FakePlayer*>(players.last().data())->end();
    EXPECT_FALSE(model->index(0, 0).data(VoicesModel::PlayingRole).toBool());

    // A download that fails says so and stops.
    screen->clickCellToPlay(2);
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), "语音留言文件下载失败！");
    EXPECT_EQ(model->index(2, 0).data(VoicesModel::StatusRole).toInt(), 3);
    EXPECT_FALSE(model->index(2, 0).data(VoicesModel::PlayingRole).toBool());
}

// A list that could not be read is told with a retry, never as no voices.
TEST_F(VoicesTest, AListThatCouldNotBeReadIsToldAndTriedAgain)
{
    rest.setProfileMediaRows("7", 1, QJsonArray { QJsonValue(row("r1", "1000_a.amr", "5")) });
    rest.on(1008, 10, 9, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    auto* screen = open("7", false);
    auto* failed = screen->view()->findChild<QLabel*>(QStringLiteral("loadFailed.message"));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(testsupport::runUntil([&] { return failed->isVisibleTo(screen->view()); }));
    EXPECT_FALSE(screen->view()->findChild<QWidget*>("voices.emptyHint")->isVisibleTo(screen->view()));
    rest.off(1008, 10, 9);
    screen->view()->findChild<QPushButton*>(QStringLiteral("loadFailed.retry"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_FALSE(failed->isVisibleTo(screen->view()));
}

TEST_F(VoicesTest, OwnVoicesAreRecordedUploadedAndDeleted)
{
    QString name;
    amrVoice(50, &name);
    rest.setProfileMediaRows(kUid, 1, QJsonArray { QJsonValue(row("r1", name, "2")) });
    const QString mic = testsupport::home() + "/mic.pcm";
    ASSERT_TRUE(testsupport::writeFile(mic, tonePcm(100)));
    Config::instance().set("media.microphoneFile", mic);

    auto* screen = open(kUid, true);
    EXPECT_EQ(screen->title(), "我的声音");
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_TRUE(screen->model()->index(0, 0).data(VoicesModel::CanDeleteRole).toBool());

    screen->rightBarButtonItem().action();
    auto* recorder = qobject_cast<AudioRecorderViewController*>(window.topMostViewController());
    ASSERT_TRUE(recorder);
    auto* send = recorder->view()->findChild<QPushButton*>("recorder.send");
    EXPECT_FALSE(send->isEnabled()) << "nothing recorded yet";
    {
        // Two seconds of recording, as long as the microphone's file.
        testsupport::VirtualTime time;
        recorder->view()->findChild<QPushButton*>("recorder.record")->click();
        EXPECT_TRUE(recorder->isRecording());
        time.advance(2000);
        testsupport::screenshot(window.contentView(), "voices-recorder");
        send->click();
    }
    ASSERT_TRUE(testsupport::runUntil([&] { return !files.uploads("MyVoiceUploader").isEmpty(); }));
    const auto upload = files.uploads("MyVoiceUploader").first();
    EXPECT_TRUE(upload.fileName.startsWith("2000_")) << upload.fileName.toStdString();
    EXPECT_TRUE(upload.data.startsWith(AmrWavConverter::kAmrMagic));
    EXPECT_FALSE(qobject_cast<AudioRecorderViewController*>(window.topMostViewController())) << "the recorder closed";

    // Deleting asks first; "取消" deletes nothing.
    rest.on(1008, 10, 7, [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok("1"); });
    screen->doDeleteVoice(0);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "此份语音删除后，将不可恢复，请确认。");
    alert()->triggerAction(0);
    EXPECT_FALSE(rest.lastCall(1008, 10, 7));
    rest.setProfileMediaRows(kUid, 1, {});
    screen->doDeleteVoice(0);
    alert()->triggerAction(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return rest.lastCall(1008, 10, 7).has_value(); }));
    EXPECT_EQ(rest.lastCall(1008, 10, 7)->newData.toObject().value("resourceId").toString(), "r1");
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 0; }));
    EXPECT_TRUE(screen->view()->findChild<QWidget*>("voices.emptyHint")->isVisibleTo(screen->view()));
    Config::instance().set("media.microphoneFile", QString());
}
