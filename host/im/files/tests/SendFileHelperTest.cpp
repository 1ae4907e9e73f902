// Checks before a big file or short video is sent, its MD5, the copy into the
// file folder and the renaming of a recorded video.
#include "im/files/SendFileHelper.h"

#include "FilesTestSupport.h"
#include "im/base/FileTool.h"
#include "im/base/FileWorkHold.h"
#include "im/files/ReceivedFileHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SendShortVideoHelper.h"

#include <optional>

using namespace filestest;

namespace {
class SendFileTest : public FilesFixture {
protected:
    // A file of that size without writing its bytes: the checks read only the size.
    QString sparse(const QString& name, qint64 size)
    {
        const QString path = testsupport::home() + "/picked/" + name;
        QDir().mkpath(testsupport::home() + "/picked");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return path;
    }
};
}

TEST_F(SendFileTest, ChecksRefuseMissingFoldersEmptyAndOversizedFiles)
{
    QDir().mkpath(testsupport::home() + "/picked/folder");
    struct Case {
        const char* name;
        std::function<bool(const QString&)> check;
        QString path;
        bool passes;
        QString prompt;
    };
    const auto file = [](const QString& p) { return SendFileHelper::beforeSend_check(p, nullptr); };
    const auto video = [](const QString& p) { return SendShortVideoHelper::beforeSend_check(p, nullptr); };
    const QString fileTooLarge
        = "alert:文件超限提示|文件过大，当前允许最大发送 25.00MB 的文件，本次发送已取消！|知道了";
    const QString videoTooLarge
        = "alert:短视频文件超限提示|短视频文件过大，当前允许最大发送 50.00MB 的文件，本次发送已取消！|知道了";
    const QList<Case> cases {
        { "file at limit", file, sparse("a", 26214400), true, {} },
        { "file over limit", file, sparse("b", 26214401), false, fileTooLarge },
        { "empty file", file, sparse("c", 0), false, fileTooLarge },
        { "folder", file, testsupport::home() + "/picked/folder", false, "warn:不是文件，发送已被取消！" },
        { "missing file", file, testsupport::home() + "/nothing", false, "warn:文件不存在，发送已被取消！" },
        { "no path", file, QString(), false, "warn:文件不存在，发送已被取消！" },
        { "video at limit", video, sparse("d", 52428800), true, {} },
        { "video over limit", video, sparse("e", 52428801), false, videoTooLarge },
        { "video folder", video, testsupport::home() + "/picked/folder", false, "warn:不是短视频文件，发送已被取消！" },
        { "video missing", video, testsupport::home() + "/nothing", false, "warn:短视频文件不存在，发送已被取消！" },
    };
    for (const Case& c : cases) {
        prompts.events.clear();
        EXPECT_EQ(c.check(c.path), c.passes) << c.name;
        EXPECT_EQ(prompts.events, c.prompt.isEmpty() ? QStringList() : QStringList { c.prompt }) << c.name;
    }
}

TEST_F(SendFileTest, RefusalsAreInTheAppsLanguage)
{
    LanguageManager::sharedManager().setLanguage(LanguageManager::English);
    EXPECT_FALSE(SendFileHelper::beforeSend_check(sparse("big", 26214401), nullptr));
    EXPECT_FALSE(SendShortVideoHelper::beforeSend_check(testsupport::home() + "/nothing", nullptr));
    LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
    EXPECT_EQ(prompts.events,
        (QStringList { "alert:File Too Large|The file is too large. Files of at most 25.00MB can be sent; this sending "
                       "was cancelled!|Got it",
            "warn:The short video file does not exist. Sending was cancelled!" }));
}

TEST_F(SendFileTest, Md5IsComputedBehindTheIndicatorAndReportedOnTheMainThread)
{
    const QString path = writeFile(testsupport::home() + "/picked/doc.pdf", 5000);
    bool done = false;
    QString md5;
    SendFileHelper::beforeSend_calculateMD5(path, nullptr, [&](bool ok, const QString& m) {
        done = ok;
        md5 = m;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return done; }));
    EXPECT_EQ(md5, FileTool::getFileMD5WithPath(path));
    EXPECT_EQ(prompts.events, (QStringList { "hud+文件准备中，请稍候..", "hud-" }));

    bool called = false;
    bool ok = true;
    SendShortVideoHelper::beforeSend_calculateMD5(
        testsupport::home() + "/gone.mp4", nullptr, [&](bool r, const QString&) {
            called = true;
            ok = r;
        });
    ASSERT_TRUE(testsupport::runUntil([&] { return called; }));
    EXPECT_FALSE(ok);
}

TEST_F(SendFileTest, CopyKeepsAnOlderFileOfTheSameNameAndNeverSendsIt)
{
    const QString dir = ReceivedFileHelper::getReceivedFileSavedDir();
    QDir().mkpath(dir);
    const QString first = writeFile(testsupport::home() + "/a/report.pdf", 3000, 'a');
    const QString second = writeFile(testsupport::home() + "/b/report.pdf", 3000, 'k');

    QString where;
    ASSERT_TRUE(SendFileHelper::tryCopy(first, dir + "/report.pdf", &where));
    EXPECT_EQ(where, dir + "/report.pdf");
    // The same file again: nothing new is copied.
    ASSERT_TRUE(SendFileHelper::tryCopy(first, dir + "/report.pdf", &where));
    EXPECT_EQ(where, dir + "/report.pdf");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);

    // Another file of that name lands beside the old one, which stays as it was.
    ASSERT_TRUE(SendFileHelper::tryCopy(second, dir + "/report.pdf", &where));
    EXPECT_EQ(where, dir + "/report(1).pdf");
    EXPECT_EQ(readFile(where), readFile(second));
    EXPECT_EQ(readFile(dir + "/report.pdf"), readFile(first));
    EXPECT_TRUE(QFile::exists(first));
}

TEST_F(SendFileTest, APickedFileIsCopiedAndHashedOnceBehindTheIndicatorOffTheMainThread)
{
    const QString dir = ReceivedFileHelper::getReceivedFileSavedDir();
    QDir().mkpath(dir);
    const QString picked = writeFile(testsupport::home() + "/a/report.pdf", 3000, 'p');
    const QString md5 = FileTool::getFileMD5WithPath(picked);
    writeFile(dir + "/report.pdf", 3000, 'o'); // another file of that name, as long

    FileWorkHold work;
    std::optional<SendFileHelper::Prepared> result;
    SendFileHelper::beforeSend_copy(
        picked, dir + "/report.pdf", nullptr, [&](const SendFileHelper::Prepared& p) { result = p; });
    ASSERT_TRUE(testsupport::runUntil([&] { return work.arrived() == 1; }));
    testsupport::drainEvents();
    EXPECT_FALSE(result);
    EXPECT_FALSE(QFile::exists(dir + "/report(1).pdf")) << "nothing is copied on the main thread";
    EXPECT_EQ(prompts.events, QStringList { "hud+文件准备中，请稍候.." });
    work.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->path, dir + "/report(1).pdf");
    EXPECT_EQ(result->md5, md5);
    EXPECT_EQ(readFile(result->path), readFile(picked));
    EXPECT_EQ(prompts.events, (QStringList { "hud+文件准备中，请稍候..", "hud-" }));

    // The same content again is found where it went; a source that cannot be read gives nothing.
    const auto again = SendFileHelper::copyForSend(picked, dir + "/report.pdf");
    EXPECT_EQ(again.path, dir + "/report(1).pdf");
    EXPECT_EQ(again.md5, md5);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
    const auto gone = SendFileHelper::copyForSend(testsupport::home() + "/gone.pdf", dir + "/gone.pdf");
    EXPECT_TRUE(gone.path.isNull());
    EXPECT_TRUE(gone.md5.isNull());
    EXPECT_FALSE(QFile::exists(dir + "/gone.pdf"));
}

TEST_F(SendFileTest, RecordedVideoIsRenamedIntoTheShortVideoFolder)
{
    const QString recorded = writeFile(testsupport::home() + "/tmp/rec.mp4", 100);
    const QString moved = SendShortVideoHelper::renameUseMD5(recorded, "m", 10);
    EXPECT_EQ(moved, ReceivedShortVideoHelper::getReceivedFileSavedDir() + "/10000_m.mp4");
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_FALSE(QFile::exists(recorded));
    EXPECT_TRUE(SendShortVideoHelper::renameUseMD5(testsupport::home() + "/tmp/none.mp4", "n", 3).isNull());
    EXPECT_FALSE(QFile::exists(ReceivedShortVideoHelper::getReceivedFileSavedDir() + "/3000_n.mp4"));
    EXPECT_TRUE(SendShortVideoHelper::renameUseMD5({}, "m", 1).isNull());

    // A second recording of the same video replaces the first copy; a recording
    // that is gone leaves the earlier copy alone; a file already under its final
    // name is kept.
    const QString again = writeFile(testsupport::home() + "/tmp/rec2.mp4", 100);
    EXPECT_EQ(SendShortVideoHelper::renameUseMD5(again, "m", 10), moved);
    EXPECT_EQ(readFile(moved).size(), 100);
    EXPECT_TRUE(SendShortVideoHelper::renameUseMD5(again, "m", 10).isNull());
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_EQ(SendShortVideoHelper::renameUseMD5(moved, "m", 10), moved);
    EXPECT_EQ(readFile(moved).size(), 100);
}
