// The own profile and the pages it opens (album, voice introductions, QR
// card), run in the profile engine behind the fake host's mine channel.
#include "CompanionTestSupport.h"
#include "companions/MyQrCardPage.h"
#include "companions/OwnProfileEntryWrapper.h"
#include "companions/OwnProfilePage.h"
#include "companions/ProfileAlbumPage.h"
#include "companions/ProfileLibrary.h"
#include "companions/ProfileVoicePage.h"
#include "media/AudioPlayback.h"
#include "media/QrCode.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "ui/Toast.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using companiontest::map;
using companiontest::Screen;

namespace {

const QString kMine = QStringLiteral("mine");

// The profile engine with a user and a full record served as given.
struct ProfileRun {
    QVariantMap full;
    QVariantMap counts { { "photosCount", 0 }, { "voiceCount", 0 } };
    QVariantList photos, voices;
    QVariant pick = QStringLiteral("/tmp/pick.jpg");
    bool updates = true;
    bool listsFail = false; // the photo and voice lists answer an error
    bool countsFail = false; // the media counts answer an error
    std::unique_ptr<Screen> screen;

    void open(const QString& language = "zh")
    {
        screen = std::make_unique<Screen>(
            "profileMain", kMine, "ProfilePage",
            [this](shelltest::FakeHost& host, const QString& ch) {
                host.serveValue(ch, "getUserInfo",
                    map({ { "uid", "123" }, { "nickname", "N" }, { "avatarUrl", "" }, { "email", "n@tolvana.app" } }));
                host.serve(ch, "getFullUserInfo", [this](const QVariant&, veneer::MethodReply r) { r.success(full); });
                host.serve(ch, "getProfileMediaCount", [this](const QVariant&, veneer::MethodReply r) {
                    if (countsFail)
                        r.error("LOAD_FAILED", "offline");
                    else
                        r.success(counts);
                });
                for (const auto& [method, items] :
                    { std::pair { "listProfilePhotos", &photos }, std::pair { "listVoiceIntros", &voices } })
                    host.serve(ch, method, [this, items](const QVariant&, veneer::MethodReply r) {
                        if (listsFail)
                            r.error("LOAD_FAILED", "offline");
                        else
                            r.success(*items);
                    });
                host.serve(ch, "pickImage", [this](const QVariant&, veneer::MethodReply r) { r.success(pick); });
                for (const char* m : { "updateUserProfile", "updateWhatsUp", "updateUserDesc", "uploadAvatarFromPath",
                         "uploadProfilePhotoFromPath", "uploadVoiceIntroFromPath", "deleteProfileMedia" })
                    host.serve(ch, m,
                        [this](const QVariant&, veneer::MethodReply r) { r.success(map({ { "success", updates } })); });
            },
            language);
        ASSERT_TRUE(testsupport::runUntil([&] { return !page()->isLoading(); }));
    }
    companions::ProfilePage* page() const { return screen->pageAs<companions::ProfilePage>(); }
    template <typename T = QWidget> T* w(const QString& name) const
    {
        return screen->engine->view()->findChild<T*>(name);
    }
    QString label(const QString& name) const
    {
        auto* l = w<QLabel>("ownProfile." + name);
        return l ? l->toolTip().isEmpty() ? l->text() : l->toolTip() : QStringLiteral("<none>");
    }
    void tap(const QString& name) const
    {
        QWidget* target = w(name);
        ASSERT_TRUE(target) << name.toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        testsupport::drainEvents();
    }
    void click(const QString& name) const
    {
        auto* b = w<QAbstractButton>(name);
        ASSERT_TRUE(b) << name.toStdString();
        b->click();
        testsupport::drainEvents();
    }
    QString toast() const
    {
        const auto toasts = screen->engine->view()->window()->findChildren<::Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
};

} // namespace

TEST(ProfileValues, ReadsTheHostsValues)
{
    using companions::ProfileValues;
    EXPECT_EQ(ProfileValues::bareUid("ID: 123"), "123");
    EXPECT_EQ(ProfileValues::bareUid("123"), "123");
    EXPECT_EQ(ProfileValues::parseCount(3), 3);
    EXPECT_EQ(ProfileValues::parseCount("3"), 3);
    EXPECT_EQ(ProfileValues::parseCount("abc"), 0);
    EXPECT_EQ(ProfileValues::parseCount(QVariant()), 0);
    const struct {
        veneer::MethodResponse reply;
        std::optional<QString> path;
    } picks[] = {
        { veneer::MethodResponse::success("/tmp/a.jpg"), "/tmp/a.jpg" },
        { veneer::MethodResponse::success(QVariantList { "/tmp/a.jpg", "/tmp/b.jpg" }), "/tmp/a.jpg" },
        { veneer::MethodResponse::success(""), std::nullopt },
        { veneer::MethodResponse::success(QVariantList {}), std::nullopt },
        { veneer::MethodResponse::success(QVariantList { 7, "/tmp/a.jpg" }), std::nullopt },
        { veneer::MethodResponse::success(QVariant()), std::nullopt },
        { veneer::MethodResponse::error("CANCELLED", "cancelled"), std::nullopt },
    };
    for (const auto& p : picks)
        EXPECT_EQ(ProfileValues::pickedPath(p.reply), p.path);
    // The edit sheet's counter turns red above nine tenths of its limit.
    const int limits[][3] = { { 20, 18, 19 }, { 50, 45, 46 }, { 100, 90, 91 } };
    for (const auto& l : limits) {
        EXPECT_FALSE(companions::editCounterIsRed(l[1], l[0])) << l[0];
        EXPECT_TRUE(companions::editCounterIsRed(l[2], l[0])) << l[0];
    }
}

TEST(OwnProfile, ShowsTheFullRecordFromTheProfileEngine)
{
    ProfileRun run;
    run.full
        = map({ { "uid", "123" }, { "nickname", "Neo" }, { "sex", "2" }, { "whatsUp", "hi" }, { "email", "x@y" } });
    run.counts = map({ { "photosCount", "3" }, { "voiceCount", "abc" } });
    run.open();
    auto* page = run.page();
    ASSERT_TRUE(testsupport::runUntil([&] { return page->photoCount() == 3; }));
    EXPECT_EQ(run.screen->host->calls(run.screen->channel).first().method, "getUserInfo") << "the wrapper asks first";
    EXPECT_EQ(run.label("id"), "ID：123");
    EXPECT_EQ(run.label("name"), "Neo");
    EXPECT_EQ(run.label("genderValue"), "女") << "any sex other than 1 is female";
    EXPECT_EQ(run.label("statusValue"), "hi");
    EXPECT_EQ(run.label("descValue"), "未设置");
    EXPECT_EQ(run.label("albumValue"), "3 张图片");
    EXPECT_EQ(run.label("voiceValue"), "未录制") << "a count that is no number is 0";
    EXPECT_EQ(run.label("emailValue"), "n@tolvana.app") << "the bound e-mail the host gave, not the full record's";
    EXPECT_TRUE(run.w("ownProfile.avatarPlaceholder")->isVisibleTo(page)) << "no avatarUrl in the record";
    EXPECT_TRUE(page->avatarUrl().isEmpty()) << "a record without avatarUrl clears it";
    run.page()->window()->resize(390, 844);
    testsupport::screenshot(run.screen->engine->view(), "own-profile");

    run.screen->host->serveValue(run.screen->channel, "getFullUserInfo", map({ { "nickname", "" } }));
    // The avatar menu then offers only the change.
    run.tap("ownProfile.avatarTap");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.avatarMenu.button0"); }));
    EXPECT_EQ(run.w<QAbstractButton>("ownProfile.avatarMenu.button0")->text(), "更换头像");
    EXPECT_FALSE(run.w("ownProfile.avatarMenu.button1"));
}

// Counts the host could not give are no "no photos" and no "none recorded":
// never read, the rows say the load failed; read before, they stay, with the
// failure told.
TEST(OwnProfile, MediaCountsThatCouldNotBeReadAreNotShownAsNone)
{
    ProfileRun run;
    run.full = map({ { "uid", "123" } });
    run.countsFail = true;
    run.open();
    ASSERT_TRUE(run.screen->waitFor("getProfileMediaCount"));
    testsupport::drainEvents(2);
    EXPECT_EQ(run.label("albumValue"), "加载失败");
    EXPECT_EQ(run.label("voiceValue"), "加载失败");

    run.countsFail = false;
    run.counts = map({ { "photosCount", 2 }, { "voiceCount", 0 } });
    run.page()->refreshByPull();
    ASSERT_TRUE(run.screen->waitFor("getProfileMediaCount", 2));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.label("albumValue") == "2 张图片"; }));
    EXPECT_EQ(run.label("voiceValue"), "未录制") << "a count read as 0 is none";

    run.countsFail = true;
    run.page()->refreshByPull();
    ASSERT_TRUE(run.screen->waitFor("getProfileMediaCount", 3));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.toast() == "加载失败"; }));
    EXPECT_EQ(run.label("albumValue"), "2 张图片") << "the counts read before stay";
    EXPECT_EQ(run.page()->photoCount(), 2);
}

TEST(OwnProfile, TextEditsSendTheTrimmedTextAndReload)
{
    ProfileRun run;
    run.full = map({ { "uid", "123" }, { "nickname", "Neo" }, { "sex", "0" } });
    run.open("en");
    auto* page = run.page();
    const int loads = run.screen->count("getFullUserInfo");

    run.tap("ownProfile.nicknameRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w<QLineEdit>("ownProfile.sheet.field"); }));
    auto* field = run.w<QLineEdit>("ownProfile.sheet.field");
    EXPECT_EQ(field->text(), "Neo");
    // Typing goes into the box without a tap first.
    EXPECT_TRUE(testsupport::runUntil([&] { return field->hasFocus(); }, 2000)) << "the box has no focus";
    // The limit counts characters: twenty faces fit, a twenty-first does not.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    field->clear();
    field->insert(face.repeated(21));
    EXPECT_EQ(field->text(), face.repeated(20));
    EXPECT_EQ(run.w<QLabel>("ownProfile.sheet.counter")->text(), "20 / 20");
    field->setText("  Ann  ");
    EXPECT_EQ(run.w<QLabel>("ownProfile.sheet.counter")->text(), "7 / 20");
    run.click("ownProfile.sheet.save");
    ASSERT_TRUE(run.screen->waitFor("updateUserProfile"));
    EXPECT_EQ(run.screen->lastArgs("updateUserProfile"), map({ { "nickname", "Ann" }, { "sex", "0" } }));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.screen->count("getFullUserInfo") == loads + 1; }));
    EXPECT_EQ(run.toast(), "Updated successfully");

    // Spaces only: nothing is sent.
    run.tap("ownProfile.statusRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w<QLineEdit>("ownProfile.sheet.field"); }));
    run.w<QLineEdit>("ownProfile.sheet.field")->setText("   ");
    run.click("ownProfile.sheet.save");
    testsupport::drainEvents(3);
    EXPECT_EQ(run.screen->count("updateWhatsUp"), 0);

    // An emoji as the fiftieth character stays whole and reaches the host as typed.
    run.tap("ownProfile.statusRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w<QLineEdit>("ownProfile.sheet.field"); }));
    const QString status = QString(49, u'a') + face;
    run.w<QLineEdit>("ownProfile.sheet.field")->insert(status + "b");
    EXPECT_EQ(run.w<QLineEdit>("ownProfile.sheet.field")->text(), status);
    EXPECT_EQ(run.w<QLabel>("ownProfile.sheet.counter")->text(), "50 / 50");
    run.click("ownProfile.sheet.save");
    ASSERT_TRUE(run.screen->waitFor("updateWhatsUp"));
    EXPECT_EQ(run.screen->lastArgs("updateWhatsUp").value("whatsUp").toString(), status);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.screen->count("getFullUserInfo") == loads + 2; }));

    // The description takes three lines and a refused change keeps the old text.
    run.updates = false;
    run.tap("ownProfile.descRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w<QPlainTextEdit>("ownProfile.sheet.field"); }));
    run.w<QPlainTextEdit>("ownProfile.sheet.field")->setPlainText(QString(120, 'x'));
    EXPECT_EQ(run.w<QPlainTextEdit>("ownProfile.sheet.field")->toPlainText().size(), 100) << "at most 100";
    run.click("ownProfile.sheet.save");
    ASSERT_TRUE(run.screen->waitFor("updateUserDesc"));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.toast() == "Update failed. Please try again."; }));
    EXPECT_TRUE(page->userDesc().isEmpty());

    // Gender: the current one sends nothing, the other one the change.
    run.updates = true;
    run.tap("ownProfile.genderRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.gender.button1"); }));
    EXPECT_TRUE(run.w<QAbstractButton>("ownProfile.gender.button1")->text().endsWith("✓"));
    run.click("ownProfile.gender.button1");
    testsupport::drainEvents(3);
    EXPECT_EQ(run.screen->count("updateUserProfile"), 1);
    run.tap("ownProfile.genderRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.gender.button0"); }));
    run.click("ownProfile.gender.button0");
    ASSERT_TRUE(run.screen->waitFor("updateUserProfile", 2));
    EXPECT_EQ(run.screen->lastArgs("updateUserProfile").value("sex"), "1");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->sex() == "1"; }));
    EXPECT_EQ(run.label("genderValue"), "Male");
}

// A change the host confirms after the profile was left shows no message
// over whatever is on screen then; nor does a refusal.
TEST(OwnProfile, AnAnswerAfterTheProfileWasLeftShowsNoMessage)
{
    for (const bool success : { true, false }) {
        SCOPED_TRACE(success ? "confirmed" : "refused");
        ProfileRun run;
        run.full = map({ { "uid", "123" }, { "nickname", "Neo" }, { "sex", "0" } });
        run.open("en");
        std::optional<veneer::MethodReply> held;
        run.screen->host->serve(run.screen->channel, "updateUserProfile",
            [&](const QVariant&, veneer::MethodReply r) { held = std::move(r); });
        run.tap("ownProfile.nicknameRow");
        ASSERT_TRUE(testsupport::runUntil([&] { return run.w<QLineEdit>("ownProfile.sheet.field"); }));
        run.w<QLineEdit>("ownProfile.sheet.field")->setText("Ann");
        run.click("ownProfile.sheet.save");
        ASSERT_TRUE(testsupport::runUntil([&] { return held.has_value(); }));
        QWidget* window = run.screen->engine->view()->window();
        // The host's screen goes; the page's engine stays.
        run.screen->engine->view()->hide();
        held->success(map({ { "success", success } }));
        testsupport::drainEvents(5);
        EXPECT_TRUE(window->findChildren<::Toast*>().isEmpty()) << run.toast().toStdString();
    }
}

TEST(OwnProfile, AvatarIsPickedSquareUploadedAndReloaded)
{
    ProfileRun run;
    run.full = map({ { "uid", "123" }, { "nickname", "Neo" }, { "avatarUrl", "http://127.0.0.1:9/a.jpg" } });
    run.pick = QVariantList { "/tmp/a.jpg", "/tmp/b.jpg" };
    run.open();
    const int loads = run.screen->count("getFullUserInfo");
    run.tap("ownProfile.avatarTap");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.avatarMenu.button1"); }));
    EXPECT_EQ(run.w<QAbstractButton>("ownProfile.avatarMenu.button0")->text(), "查看大图");
    run.click("ownProfile.avatarMenu.button1");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.avatarSource.button1"); }));
    run.click("ownProfile.avatarSource.button1");
    ASSERT_TRUE(run.screen->waitFor("uploadAvatarFromPath"));
    EXPECT_EQ(run.screen->lastArgs("pickImage"), map({ { "source", "gallery" }, { "crop", true } }));
    EXPECT_EQ(run.screen->lastArgs("uploadAvatarFromPath"), map({ { "path", "/tmp/a.jpg" } })) << "the first path";
    ASSERT_TRUE(testsupport::runUntil([&] { return run.toast() == "头像已更新"; }));
    EXPECT_EQ(run.screen->count("getFullUserInfo"), loads + 1);
    EXPECT_FALSE(run.page()->isUploading());
    EXPECT_FALSE(run.w("ownProfile.uploadDialog")) << "the dialog spans the upload only";

    // A cancelled pick ends the flow silently.
    run.screen->host->serve(run.screen->channel, "pickImage",
        [](const QVariant&, veneer::MethodReply r) { r.error("CANCELLED", "user cancelled"); });
    run.tap("ownProfile.avatarTap");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.avatarMenu.button1"); }));
    run.click("ownProfile.avatarMenu.button1");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ownProfile.avatarSource.button0"); }));
    run.click("ownProfile.avatarSource.button0");
    ASSERT_TRUE(run.screen->waitFor("pickImage", 2));
    testsupport::drainEvents(3);
    EXPECT_EQ(run.screen->count("uploadAvatarFromPath"), 1);
}

TEST(ProfileAlbum, ListsAddsAndDeletesPhotos)
{
    ProfileRun run;
    run.full = map({ { "uid", "123" } });
    run.photos = { map({ { "resourceId", "7" }, { "fileName", "a.jpg" }, { "url", "" } }),
        map({ { "fileName", "b.jpg" }, { "url", "http://127.0.0.1:9/b.jpg" } }) };
    run.counts = map({ { "photosCount", 2 }, { "voiceCount", 0 } });
    run.open();
    run.tap("ownProfile.albumRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ProfileAlbumPage"); }));
    auto* album = static_cast<companions::ProfileAlbumPage*>(run.w("ProfileAlbumPage"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !album->isLoading(); }));
    EXPECT_EQ(album->grid()->model()->rowCount(), 2);
    testsupport::drainEvents(2);
    testsupport::screenshot(run.screen->engine->view(), "profile-album");

    // No resourceId: its close button does nothing; a grey cell opens no viewer.
    QTest::mouseClick(album->grid()->viewport(), Qt::LeftButton, {}, album->closeRect(1).center());
    QTest::mouseClick(album->grid()->viewport(), Qt::LeftButton, {},
        album->grid()->visualRect(album->grid()->model()->index(0, 0)).center());
    testsupport::drainEvents(3);
    EXPECT_EQ(run.screen->count("deleteProfileMedia"), 0);
    EXPECT_FALSE(run.w("profileImageViewer"));
    QTest::mouseClick(album->grid()->viewport(), Qt::LeftButton, {}, album->closeRect(0).center());
    ASSERT_TRUE(run.screen->waitFor("deleteProfileMedia"));
    EXPECT_EQ(run.screen->lastArgs("deleteProfileMedia"),
        map({ { "resourceId", "7" }, { "fileName", "a.jpg" }, { "resType", "0" } }));
    ASSERT_TRUE(run.screen->waitFor("listProfilePhotos", 2)) << "reloaded after the delete";

    run.photos.clear();
    run.click("profileAlbum.add");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("profileAlbum.source.button0"); }));
    run.click("profileAlbum.source.button0");
    ASSERT_TRUE(run.screen->waitFor("uploadProfilePhotoFromPath"));
    EXPECT_EQ(run.screen->lastArgs("pickImage"), map({ { "source", "camera" }, { "crop", false } }));
    ASSERT_TRUE(run.screen->waitFor("listProfilePhotos", 3));
    ASSERT_TRUE(testsupport::runUntil([&] { return !album->isUploading(); }));
    EXPECT_TRUE(run.w("profileAlbum.empty")->isVisibleTo(album));

    const int counts = run.screen->count("getProfileMediaCount");
    run.click("profileAlbum.done");
    EXPECT_TRUE(run.screen->waitFor("getProfileMediaCount", counts + 1)) << "the profile reloads its counts";
}

// A list the host could not give is told as a failure with a retry, on both
// pages, never as an empty album or no voices.
TEST(ProfileLibrary, AListThatCouldNotBeReadIsToldAndTriedAgain)
{
    const struct {
        const char* row;
        const char* page;
        const char* empty;
        const char* method;
    } pages[] = {
        { "ownProfile.albumRow", "ProfileAlbumPage", "profileAlbum.emptyArea", "listProfilePhotos" },
        { "ownProfile.voiceRow", "ProfileVoicePage", "profileVoice.emptyTitle", "listVoiceIntros" },
    };
    for (const auto& p : pages) {
        ProfileRun run;
        run.full = map({ { "uid", "123" } });
        run.listsFail = true;
        run.open();
        run.tap(p.row);
        ASSERT_TRUE(testsupport::runUntil([&] { return run.w(p.page); })) << p.page;
        QWidget* page = run.w(p.page);
        ASSERT_TRUE(run.screen->waitFor(p.method)) << p.page;
        testsupport::drainEvents(2);
        QWidget* failed = run.w(
            QString::fromLatin1(p.page) == "ProfileAlbumPage" ? "profileAlbum.loadFailed" : "profileVoice.loadFailed");
        ASSERT_TRUE(failed) << p.page;
        EXPECT_TRUE(failed->isVisibleTo(page)) << p.page;
        EXPECT_FALSE(run.w(p.empty)->isVisibleTo(page)) << p.page << ": no empty state for a failed load";
        run.listsFail = false;
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(run.screen->waitFor(p.method, 2)) << p.page;
        testsupport::drainEvents(2);
        EXPECT_TRUE(run.w(p.empty)->isVisibleTo(page)) << p.page << ": now truly empty";
    }
}

TEST(ProfileVoice, RecordsUploadsPlaysAndDeletes)
{
    QTemporaryDir dir;
    QByteArray pcm(16000, '\0');
    for (int i = 0; i < pcm.size() / 2; ++i)
        reinterpret_cast<qint16*>(pcm.data())[i] = qint16((i % 40 < 20) ? 6000 : -6000);
    QFile mic(dir.filePath("mic.pcm"));
    ASSERT_TRUE(mic.open(QIODevice::WriteOnly));
    mic.write(pcm);
    mic.close();
    Config::instance().set("media.microphoneFile", mic.fileName());

    ProfileRun run;
    run.full = map({ { "uid", "123" } });
    run.voices = { map({ { "resourceId", "5" }, { "fileName", "1000_a.amr" }, { "url", "http://127.0.0.1:9/a.amr" } }),
        map({ { "fileName", "1000_b.amr" }, { "url", "" } }) };
    run.open();
    run.tap("ownProfile.voiceRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("ProfileVoicePage"); }));
    auto* voice = static_cast<companions::ProfileVoicePage*>(run.w("ProfileVoicePage"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !voice->isLoading(); }));
    ASSERT_EQ(voice->list()->model()->rowCount(), 2);
    testsupport::drainEvents(2);
    testsupport::screenshot(run.screen->engine->view(), "profile-voice");

    const auto tapCard = [&](int row) {
        QTest::mouseClick(voice->list()->viewport(), Qt::LeftButton, {},
            voice->list()->visualRect(voice->list()->model()->index(row, 0)).topLeft() + QPoint(40, 44));
        testsupport::drainEvents();
    };
    // This machine has no sound output: a voice plays only into a speaker file.
    tapCard(0);
    EXPECT_EQ(voice->playingKey(), "");
    EXPECT_EQ(run.toast(), "无法播放声音");
    Config::instance().set("media.speakerFile", testsupport::home() + "/speaker.wav");
    const auto noSpeaker = qScopeGuard([] { Config::instance().set("media.speakerFile", QString()); });
    tapCard(0);
    EXPECT_EQ(voice->playingKey(), "5");
    tapCard(0);
    EXPECT_EQ(voice->playingKey(), "") << "a tap on the playing card stops it";
    tapCard(1);
    EXPECT_EQ(voice->playingKey(), "") << "no address: nothing plays";

    run.click("profileVoice.record");
    EXPECT_TRUE(voice->isRecording());
    EXPECT_TRUE(run.w("profileVoice.banner")->isVisibleTo(voice));
    run.click("profileVoice.record");
    ASSERT_TRUE(run.screen->waitFor("uploadVoiceIntroFromPath"));
    const QVariantMap up = run.screen->lastArgs("uploadVoiceIntroFromPath");
    EXPECT_TRUE(up.value("path").toString().endsWith(".caf"));
    EXPECT_TRUE(up.value("durationMs").canConvert<qint64>());
    ASSERT_TRUE(run.screen->waitFor("listVoiceIntros", 2));
    EXPECT_FALSE(voice->isUploading());

    QTest::mouseClick(voice->list()->viewport(), Qt::LeftButton, {}, voice->deleteRect(1).center());
    testsupport::drainEvents(3);
    EXPECT_EQ(run.screen->count("deleteProfileMedia"), 0) << "no resourceId: no delete";
    QTest::mouseClick(voice->list()->viewport(), Qt::LeftButton, {}, voice->deleteRect(0).center());
    ASSERT_TRUE(run.screen->waitFor("deleteProfileMedia"));
    EXPECT_EQ(run.screen->lastArgs("deleteProfileMedia"),
        map({ { "resourceId", "5" }, { "fileName", "1000_a.amr" }, { "resType", "1" } }));

    Config::instance().set("media.microphoneAccess", false);
    run.click("profileVoice.record");
    EXPECT_FALSE(voice->isRecording());
    EXPECT_EQ(run.toast(), "需要麦克风权限才能录音");
    Config::instance().set("media.microphoneAccess", true);
    Config::instance().set("media.microphoneFile", QString());
}

TEST(MyQrCard, CarriesTheAddUserLinkAndSavesThePoster)
{
    QTemporaryDir album;
    Config::instance().set("media.albumDir", album.path());
    ProfileRun run;
    run.full = map({ { "uid", "400001" }, { "nickname", "" } });
    run.open();
    run.click("ownProfile.qr");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.w("MyQrPage"); }));
    auto* card = static_cast<companions::MyQrPage*>(run.w("MyQrPage"));
    testsupport::drainEvents(3);
    EXPECT_EQ(run.w<QLabel>("myQr.name")->text(), "---");
    EXPECT_EQ(run.w<QLabel>("myQr.id")->text(), "ID号：400001");
    EXPECT_EQ(companions::MyQrPage::qrData(""), "94qo_sparrowtalk://add_user/");

    const QImage code = run.w("myQr.code")->grab().toImage();
    const QList<media::DecodedCode> found = media::decodeQrCodes(code.scaled(code.size() * 2));
    ASSERT_EQ(found.size(), 1) << "the styled code reads back, avatar and all";
    EXPECT_EQ(media::decodeQrCodes(companions::QrPosterSaver::render(card->poster())).size(), 1)
        << "so does the poster";
    EXPECT_EQ(found.first().text, "94qo_sparrowtalk://add_user/400001");
    const QImage poster = companions::QrPosterSaver::render(card->poster());
    EXPECT_EQ(poster.size(), card->poster()->size() * 3) << "the poster alone, three times its size";
    testsupport::screenshot(run.screen->engine->view(), "my-qr-card");

    run.click("myQr.save");
    EXPECT_EQ(QDir(album.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(run.toast(), "个人二维码海报已保存到相册");
    EXPECT_FALSE(card->isSaving());
    Config::instance().set("media.photoAccess", "denied");
    run.click("myQr.save");
    EXPECT_EQ(run.toast(), "保存失败，请重试");
    EXPECT_EQ(QDir(album.path()).entryList(QDir::Files).size(), 1);
    Config::instance().set("media.photoAccess", "full");
    Config::instance().set("media.albumDir", QString());
}
