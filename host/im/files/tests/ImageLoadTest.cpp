// Avatar, group-avatar and photo loads through the image cache, and plain file
// downloads into a folder.
#include "FilesTestSupport.h"
#include "harness/ImageBytes.h"
#include "im/base/FileWorkHold.h"
#include "im/base/md5.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/ImageCache.h"

#include <QBuffer>

using namespace filestest;

namespace {
QByteArray png(const QColor& color)
{
    return testsupport::pngBytes(color);
}

class ImageLoadTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        ImageCache::shared().clearMemory();
    }
    struct Result {
        int calls = 0;
        bool ok = false;
        QImage image;
    };
    std::shared_ptr<Result> result() { return std::make_shared<Result>(); }
    static FileDownloadHelper::ImageComplete into(std::shared_ptr<Result> r)
    {
        return [r](bool ok, const QImage& image) {
            ++r->calls;
            r->ok = ok;
            r->image = image;
        };
    }
    bool done(const std::shared_ptr<Result>& r)
    {
        return testsupport::runUntil([&] { return r->calls > 0; });
    }
    int avatarRequests() const { return server.requestCount("/sparrowtalk-pro/UserAvatarDownloader"); }
};
}

TEST_F(ImageLoadTest, AvatarsByFileNameComeFromTheCacheUntilTheNameChanges)
{
    files.setAvatar("400009", png(Qt::red));
    auto first = result();
    FileDownloadHelper::loadUserAvatarWithFileName("400009_a.jpg", "400009", "[t]", into(first));
    ASSERT_TRUE(done(first));
    EXPECT_TRUE(first->ok);
    EXPECT_EQ(first->image.pixelColor(0, 0), QColor(Qt::red));

    auto again = result();
    FileDownloadHelper::loadUserAvatarWithFileName("400009_a.jpg", "400009", "[t]", into(again));
    EXPECT_EQ(again->calls, 1); // at once, from the cache
    EXPECT_EQ(avatarRequests(), 1);

    // A new avatar file name is a new key: fetched again.
    files.setAvatar("400009", png(Qt::blue));
    auto changed = result();
    FileDownloadHelper::loadUserAvatarWithFileName("400009_b.jpg", "400009", "[t]", into(changed));
    ASSERT_TRUE(done(changed));
    EXPECT_EQ(changed->image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(avatarRequests(), 2);

    // By uid the cached image stays until it is refreshed from the server.
    auto byUid = result();
    FileDownloadHelper::loadUserAvatarWithUID("400009", "[t]", into(byUid), false);
    ASSERT_TRUE(done(byUid));
    files.setAvatar("400009", png(Qt::green));
    auto byUidAgain = result();
    FileDownloadHelper::loadUserAvatarWithUID("400009", "[t]", into(byUidAgain), false);
    EXPECT_EQ(byUidAgain->image.pixelColor(0, 0), QColor(Qt::blue));
    auto refreshed = result();
    FileDownloadHelper::loadUserAvatarFromInternetOnly(
        FileDownloadHelper::getUserAvatarDownloadURLExt(false, {}, "400009"), "[t]", into(refreshed));
    ASSERT_TRUE(done(refreshed));
    EXPECT_EQ(refreshed->image.pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(ImageLoadTest, TheMemoryFlagPicksTheStoreThatIsLookedUp)
{
    files.setAvatar("400009", png(Qt::red));
    auto loaded = result();
    FileDownloadHelper::loadUserAvatarWithUID("400009", "[t]", into(loaded), false);
    ASSERT_TRUE(done(loaded));
    const QString url = FileDownloadHelper::getUserAvatarDownloadURLExt(false, {}, "400009");
    EXPECT_FALSE(FileDownloadHelper::getUserAvatarFromSDImageCache(url, true).isNull());
    ImageCache::shared().clearMemory();
    EXPECT_TRUE(FileDownloadHelper::getUserAvatarFromSDImageCache(url, true).isNull());
    EXPECT_FALSE(FileDownloadHelper::getUserAvatarFromSDImageCache(url, false).isNull());
}

TEST_F(ImageLoadTest, BadArgumentsAndMissingImagesReportFailure)
{
    auto noName = result();
    FileDownloadHelper::loadUserAvatar(true, QString(), "400009", "[t]", into(noName), false);
    EXPECT_EQ(noName->calls, 1);
    EXPECT_FALSE(noName->ok);
    auto noGroup = result();
    FileDownloadHelper::loadGroupAvatar(QString(), "[t]", into(noGroup));
    EXPECT_EQ(noGroup->calls, 1);
    EXPECT_FALSE(noGroup->ok);
    FileDownloadHelper::clearGroupAvatarCache(QString());
    auto missing = result();
    FileDownloadHelper::loadUserPhoto("nope.jpg", "[t]", into(missing));
    ASSERT_TRUE(done(missing));
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(server.requests().last().header("authorization"), kToken.toUtf8());
}

TEST_F(ImageLoadTest, AClearedGroupAvatarIsFetchedAgain)
{
    files.putBinary("g7.jpg", png(Qt::red));
    auto first = result();
    FileDownloadHelper::loadGroupAvatar("g7", "[t]", into(first));
    ASSERT_TRUE(done(first));
    auto cached = result();
    FileDownloadHelper::loadGroupAvatar("g7", "[t]", into(cached));
    EXPECT_EQ(cached->calls, 1);
    EXPECT_EQ(server.requestCount("/sparrowtalk-pro/BinaryDownloader"), 1);
    FileDownloadHelper::clearGroupAvatarCache("g7");
    auto refetched = result();
    FileDownloadHelper::loadGroupAvatar("g7", "[t]", into(refetched));
    ASSERT_TRUE(done(refetched));
    EXPECT_EQ(server.requestCount("/sparrowtalk-pro/BinaryDownloader"), 2);
}

TEST_F(ImageLoadTest, PlainDownloadsKeepTheirOwnNameAndCheckTheMd5ItCarries)
{
    const QString dir = testsupport::home() + "/Documents/sparrowtalk_pro/pvoice";
    const QByteArray voice = "voice-bytes";
    const QString md5 = md5::md5HashOfData(voice);
    const QString name = "1200_" + md5 + ".amr";
    const QString url = server.baseUrl() + "/sparrowtalk-pro/BinaryDownloader?file_name=";
    // A reply naming another file (or a path) must not touch it.
    QDir().mkpath(dir);
    testsupport::writeFile(dir + "/other.amr", "kept");
    files.putBinary(name, voice, "other.amr");
    files.putBinary("v.amr", "v", "../../evil.sh");
    files.putBinary("1200_00000000000000000000000000000000.amr", voice, {});
    struct Result {
        bool done = false;
        bool ok = false;
        QString saved;
    };
    auto fetch = [&](const QString& file, const QString& as, const QString& expectedMd5) {
        auto r = std::make_shared<Result>();
        FileDownloadHelper::downloadCommonFile(
            url + file, dir, as, {},
            [r](bool ok, const QString& path) {
                r->done = true;
                r->ok = ok;
                r->saved = path;
            },
            expectedMd5);
        EXPECT_TRUE(testsupport::runUntil([&] { return r->done; })) << file.toStdString();
        return *r;
    };

    Result r = fetch(name, name, FileDownloadHelper::md5InMediaFileName(name));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.saved, dir + "/" + name);
    EXPECT_EQ(readFile(r.saved), voice);
    EXPECT_EQ(readFile(dir + "/other.amr"), "kept");

    r = fetch("v.amr", "v.amr", {});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.saved, dir + "/v.amr");
    EXPECT_FALSE(QFile::exists(dir + "/evil.sh"));

    // A body that is not the file its name promises is dropped.
    const QString wrong = "1200_00000000000000000000000000000000.amr";
    r = fetch(wrong, wrong, FileDownloadHelper::md5InMediaFileName(wrong));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(dir + "/" + wrong));

    EXPECT_FALSE(fetch("none", "none", {}).ok);
    EXPECT_FALSE(fetch(name, "../" + name, {}).ok) << "a target name that is a path";

    // The check and the save run on a worker: held there, the main thread
    // goes on, and the file lands only once the work ran.
    QFile::remove(dir + "/" + name);
    {
        FileWorkHold work;
        auto r2 = std::make_shared<Result>();
        FileDownloadHelper::downloadCommonFile(
            url + name, dir, name, {},
            [r2](bool ok, const QString&) {
                r2->done = true;
                r2->ok = ok;
            },
            md5);
        ASSERT_TRUE(testsupport::runUntil([&] { return work.arrived() == 1; }));
        testsupport::drainEvents();
        EXPECT_FALSE(r2->done);
        EXPECT_FALSE(QFile::exists(dir + "/" + name));
        work.release();
        ASSERT_TRUE(testsupport::runUntil([&] { return r2->done; }));
        EXPECT_TRUE(r2->ok);
        EXPECT_EQ(readFile(dir + "/" + name), voice);
    }

    EXPECT_EQ(FileDownloadHelper::md5InMediaFileName("2000_" + md5.toUpper() + ".mp4"), md5);
    for (const char* plain : { "v.amr",
             "x_"
             "0123456789abcdef0123456789abcdef.amr",
             "12_abc.amr" })
        EXPECT_TRUE(FileDownloadHelper::md5InMediaFileName(plain).isNull()) << plain;
}
