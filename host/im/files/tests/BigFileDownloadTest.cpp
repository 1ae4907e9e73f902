// Big-file downloads: resuming from the bytes held, the checks on what the
// server sends, pause and cancel, and names from peers.
#include "FilesTestSupport.h"
#include "im/base/FileWorkHold.h"
#include "im/files/BigFileDownloadManager.h"
#include "im/files/BigFileDownloadTask.h"
#include "im/files/ReceivedFileHelper.h"

#include <QCryptographicHash>

using namespace filestest;

namespace {
class Viewer : public BigFileDownloadManagerDelegate {
public:
    void onPreExecute(const QString&) override { events << "pre"; }
    void onProgressUpdate(const QString&, float) override { ++progressReports; }
    void onPostExecute_onException(const QString&, const QString& error) override
    {
        events << "error";
        lastError = error;
    }
    void onPostExecute_onSucess(const QString&, const QString& path) override
    {
        events << "ok";
        savedPath = path;
    }
    void onCancel(const QString& md5) override { events << "cancel:" + md5; }
    void onPause(const QString&) override { events << "pause"; }

    QStringList events;
    int progressReports = 0;
    QString savedPath;
    QString lastError;
};

class DownloadTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        manager = BigFileDownloadManager::create();
        viewer = std::make_shared<Viewer>();
        manager->setDelegate(viewer);
        dir = ReceivedFileHelper::getReceivedFileSavedDir();
        content = QByteArray(300000, Qt::Uninitialized);
        for (int i = 0; i < content.size(); ++i)
            content[i] = char((i * 31 + i / 97) & 0xff);
        md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    }
    bool finished()
    {
        return testsupport::runUntil([&] { return viewer->events.contains("ok") || viewer->events.contains("error"); });
    }
    QList<fakehttp::Request> downloads() const
    {
        QList<fakehttp::Request> list;
        for (const auto& r : server.requests())
            if (r.path.endsWith("BigFileDownloader"))
                list << r;
        return list;
    }
    void hold(const QString& name, qint64 bytes)
    {
        QDir().mkpath(dir);
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.left(bytes));
    }

    std::shared_ptr<BigFileDownloadManager> manager;
    std::shared_ptr<Viewer> viewer;
    QString dir;
    QByteArray content;
    QString md5;
};
}

TEST_F(DownloadTest, ADownloadResumesFromTheBytesHeld)
{
    files.putBigFile(md5, content);
    for (const qint64 held : { qint64(0), qint64(1000) }) {
        SCOPED_TRACE(held);
        viewer->events.clear();
        server.clearRequests();
        const QString name = QStringLiteral("held%1.bin").arg(held);
        if (held > 0)
            hold(name, held);
        manager->startTask(md5, held, dir, name, content.size());
        ASSERT_TRUE(finished());
        EXPECT_EQ(viewer->events, (QStringList { "cancel:", "pre", "ok" }));
        EXPECT_EQ(viewer->savedPath, dir + "/" + name);
        EXPECT_EQ(readFile(dir + "/" + name), content);
        EXPECT_EQ(manager->getFileStatus(), 0);
        ASSERT_EQ(downloads().size(), 1);
        EXPECT_EQ(downloads()[0].query.queryItemValue("skip_length"), QString::number(held));
        EXPECT_EQ(downloads()[0].query.queryItemValue("file_md5"), md5);
        EXPECT_EQ(downloads()[0].header("authorization"), kToken.toUtf8());
        EXPECT_GT(viewer->progressReports, 0);
        EXPECT_LE(viewer->progressReports, 101);
    }
}

TEST_F(DownloadTest, AWholeLocalFileIsReportedWithoutARequest)
{
    hold("whole.bin", content.size());
    manager->startTask(md5, content.size(), dir, "whole.bin", content.size());
    ASSERT_TRUE(finished());
    EXPECT_EQ(viewer->events, (QStringList { "cancel:", "ok" }));
    EXPECT_EQ(manager->getFileStatus(), 0);
    testsupport::drainEvents();
    EXPECT_TRUE(downloads().isEmpty());
}

TEST_F(DownloadTest, TheMd5OfAWholeFileIsReadOffTheMainThread)
{
    // A downloaded file and one already held: both verdicts wait for the
    // worker while the main loop goes on; a cancel meanwhile wins.
    files.putBigFile(md5, content);
    struct Case {
        const char* name;
        qint64 held;
        bool cancel;
        QStringList events;
    };
    const QList<Case> cases {
        { "downloaded", 0, false, { "cancel:", "pre", "ok" } },
        { "held", content.size(), false, { "cancel:", "ok" } },
        { "cancelled while hashing", content.size(), true, { "cancel:", "cancel:", "pause", "error" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->events.clear();
        const QString name = QStringLiteral("verify%1.bin").arg(c.held);
        if (c.held > 0)
            hold(name, c.held);
        FileWorkHold work;
        manager->startTask(md5, c.held, dir, name, content.size());
        ASSERT_TRUE(testsupport::runUntil([&] { return work.arrived() == 1; }));
        testsupport::drainEvents();
        EXPECT_FALSE(viewer->events.contains("ok"));
        if (c.cancel)
            manager->cancelTask(true);
        work.release();
        ASSERT_TRUE(finished());
        EXPECT_EQ(viewer->events, c.events);
        EXPECT_EQ(readFile(dir + "/" + name), content) << "a good file is kept either way";
    }
}

TEST_F(DownloadTest, WhatFailsTheChecksIsNotKept)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        qint64 held;
        bool fileRemains; // the bytes held before stay, untouched
    };
    const QList<Case> cases {
        { "wrong content for the MD5", [&] { files.putBigFile(md5, QByteArray(content.size(), 'x')); }, 0, false },
        { "more bytes than the file has", [&] { files.putBigFile(md5, content + "tail"); }, 0, false },
        { "whole file instead of the rest",
            [&] {
                files.putBigFile(md5, content);
                files.setIgnoreSkip(true);
            },
            1000, true },
        { "no such file on the server", [&] { files.putBigFile("other", content); }, 1000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.setIgnoreSkip(false);
        files.putBigFile(md5, {});
        c.arrange();
        viewer->events.clear();
        const QString name = QStringLiteral("bad.bin");
        QFile::remove(dir + "/" + name);
        if (c.held > 0)
            hold(name, c.held);
        manager->startTask(md5, c.held, dir, name, content.size());
        ASSERT_TRUE(finished());
        EXPECT_TRUE(viewer->events.endsWith("error"));
        EXPECT_FALSE(viewer->events.contains("ok"));
        EXPECT_EQ(manager->getFileStatus(), 2);
        if (c.fileRemains)
            EXPECT_EQ(readFile(dir + "/" + name), content.left(c.held));
        else
            EXPECT_FALSE(QFile::exists(dir + "/" + name));
    }
}

TEST_F(DownloadTest, APeerFileNameCannotLeaveTheFileFolder)
{
    files.putBigFile(md5, content);
    manager->startTask(md5, 0, dir, "../../x", content.size());
    ASSERT_TRUE(finished());
    EXPECT_EQ(viewer->savedPath, dir + "/x");
    EXPECT_EQ(readFile(dir + "/x"), content);
    EXPECT_FALSE(QFile::exists(QFileInfo(dir).absolutePath() + "/../x"));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir + "/../..").absoluteFilePath() + "/x"));
}

TEST_F(DownloadTest, PauseIsReportedAgainWhenTheStoppedTransferEnds)
{
    files.putBigFile(md5, content);
    server.setDelayMs("/sparrowtalk-pro/BigFileDownloader", 5000);
    manager->startTask(md5, 0, dir, "slow.bin", content.size());
    ASSERT_TRUE(testsupport::runUntil([&] { return !downloads().isEmpty(); }));
    manager->pauseTask();
    EXPECT_EQ(viewer->events, (QStringList { "cancel:", "pre", "pause" }));
    ASSERT_TRUE(finished());
    EXPECT_EQ(viewer->events, (QStringList { "cancel:", "pre", "pause", "pause", "error" }));
    EXPECT_EQ(manager->getFileStatus(), 2);
    EXPECT_TRUE(manager->isPause());
}

TEST_F(DownloadTest, StartingAnotherFileIsNotStoppedByTheOldTransfersLateEnd)
{
    const QByteArray second = content.left(100);
    const QString secondMd5 = QString::fromLatin1(QCryptographicHash::hash(second, QCryptographicHash::Md5).toHex());
    files.putBigFile(md5, content);
    files.putBigFile(secondMd5, second);
    server.setDelayMs("/sparrowtalk-pro/BigFileDownloader", 300);
    manager->startTask(md5, 0, dir, "first.bin", content.size());
    ASSERT_TRUE(testsupport::runUntil([&] { return downloads().size() == 1; }));
    manager->startTask(secondMd5, 0, dir, "second.bin", second.size());
    ASSERT_TRUE(finished());
    // Cancelling clears the manager first, so the cancel report names no file.
    EXPECT_EQ(viewer->events, (QStringList { "cancel:", "pre", "cancel:", "pre", "ok" }));
    EXPECT_EQ(manager->getFileStatus(), 0);
    EXPECT_EQ(readFile(dir + "/second.bin"), second);
}

TEST_F(DownloadTest, CancelClearAndCurrentFile)
{
    manager->cancelTask(true);
    EXPECT_EQ(manager->getFileStatus(), 3);
    EXPECT_EQ(viewer->events, QStringList { "cancel:" });

    hold("c.bin", content.size());
    manager->startTask(md5, content.size(), dir, "c.bin", content.size());
    EXPECT_TRUE(manager->isCurrentFile(md5.toUpper()));
    EXPECT_FALSE(manager->isCurrentFile("other"));
    manager->clear();
    EXPECT_EQ(manager->getFileStatus(), -1);
    EXPECT_FALSE(manager->isCurrentFile(md5));
    EXPECT_FALSE(manager->isCurrentFile(QString()));
}
