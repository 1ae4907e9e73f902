// Big files and short videos in numbered chunks: chunk sizes at the 2 MiB edge,
// progress, resuming from what the server holds, a stalled chunk, and the
// states of the chat message.
#include "FilesTestSupport.h"
#include "harness/ImageBytes.h"
#include "im/base/FileTool.h"
#include "im/files/BigFileUploadManager.h"
#include "im/files/BigFileUploadTask.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/FileServlets.h"
#include "im/files/ReceivedFileHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SendFileHelper.h"
#include "im/files/SendShortVideoHelper.h"
#include "im/store/CVXMessage.h"

#include <QDateTime>

using namespace filestest;

namespace {
class BigFileUploadTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Every progress the chat screen would see, read off the message.
        BigFileUploadManager::sharedInstance().setFileStatusChangedObserver([this](const QVariant&, const QVariant& d) {
            const QStringList list = d.toStringList();
            const auto msg = messages.value(list.value(1));
            if (msg)
                trail[list.value(1)].append(
                    QStringLiteral("%1/%2").arg(msg->sendStatusSecondary).arg(msg->sendStatusSecondaryProgress));
        });
    }
    void TearDown() override
    {
        BigFileUploadManager::sharedInstance().setFileStatusChangedObserver(nullptr);
        FilesFixture::TearDown();
    }

    struct Sent {
        CVXMessage::Ptr message;
        int sentCount = 0;
    };

    // Picks a file of that size into the file folder and sends it as the chat screen does.
    std::shared_ptr<Sent> send(const QString& name, qint64 size, char seed = 'a', bool video = false)
    {
        const QString dir = video ? ReceivedShortVideoHelper::getReceivedFileSavedDir()
                                  : ReceivedFileHelper::getReceivedFileSavedDir();
        const QString path
            = QFile::exists(dir + "/" + name) ? dir + "/" + name : writeFile(dir + "/" + name, size, seed);
        return sendPath(name, path, FileTool::getFileMD5WithPath(path), video);
    }
    std::shared_ptr<Sent> sendPath(const QString& name, const QString& path, const QString& md5, bool video = false)
    {
        auto sent = std::make_shared<Sent>();
        sent->message = std::make_shared<CVXMessage>(kUid, "Me", QDateTime::currentDateTime(), 5);
        sent->message->sendStatusSecondary = 1;
        messages.insert(md5, sent->message);
        auto observer = [sent](const QVariant&, const QVariant&) { ++sent->sentCount; };
        if (video)
            SendShortVideoHelper::processShortVideoUpload(name, path, md5, sent->message, observer);
        else
            SendFileHelper::processBigFileUpload(name, path, md5, sent->message, observer);
        return sent;
    }
    bool ended(const std::shared_ptr<Sent>& s)
    {
        return testsupport::runUntil(
            [&] { return s->message->sendStatusSecondary == 3 || s->message->sendStatusSecondary == 4; });
    }

    // A big file's upload task of its own (not a message's), whose delegate
    // records how each run ended.
    struct Recorder : BigFileUploadTaskDelegate {
        void onUploading(const QString&, const QString&, const QString&, int, int, int) override { }
        void onUploadSuccess(const QString&, const QString&, const QString&, int, int) override { ends << "ok"; }
        void onError(const QString&, const QString&, const QString&, int, int, int) override { ends << "error"; }
        void onPause(const QString&, const QString&, const QString&, int, int) override { ends << "pause"; }
        QStringList ends;
    };
    struct QueuedTask {
        QString path;
        QString md5;
        std::shared_ptr<Recorder> recorder;
        std::shared_ptr<BigFileUploadTask> task;
    };
    // A 2 MiB + 1 byte file named `name` in the received folder and a task for it.
    QueuedTask queuedTask(const QString& name, char fill)
    {
        QueuedTask q;
        q.path = writeFile(ReceivedFileHelper::getReceivedFileSavedDir() + "/" + name, 2097153, fill);
        q.md5 = FileTool::getFileMD5WithPath(q.path);
        q.recorder = std::make_shared<Recorder>();
        q.task = BigFileUploadTask::initWith(
            q.md5, FileServlets::servletUrl("BigFileUploader"), name, q.path, q.md5, 1, q.recorder, std::nullopt);
        return q;
    }

    QHash<QString, CVXMessage::Ptr> messages;
    QHash<QString, QStringList> trail;
};
}

TEST_F(BigFileUploadTest, ChunkSizesChangeAboveTwoMebibytes)
{
    struct Case {
        qint64 size;
        int chunks;
        qint64 last;
    };
    for (const Case& c :
        { Case { 2097152, 9, 49152 }, Case { 2097153, 3, 1 }, Case { 1, 1, 1 }, Case { 256000, 1, 256000 } }) {
        SCOPED_TRACE(c.size);
        const QString name = QStringLiteral("f%1.bin").arg(c.size);
        auto sent = send(name, c.size);
        ASSERT_TRUE(ended(sent));
        EXPECT_EQ(sent->message->sendStatusSecondary, 3);
        EXPECT_EQ(sent->sentCount, 1);
        const QString path = ReceivedFileHelper::getReceivedFileSavedDir() + "/" + name;
        const QString md5 = FileTool::getFileMD5WithPath(path);
        QList<int> expectedOrder;
        for (int i = 1; i <= c.chunks; ++i)
            expectedOrder << i;
        EXPECT_EQ(files.chunksReceived(md5), expectedOrder);
        EXPECT_EQ(files.bigFile(md5), readFile(path));

        QList<fakehttp::FileUpload> chunks;
        for (const auto& u : files.uploads("BigFileUploader"))
            if (u.fields.value("totalFileMd5") == md5)
                chunks << u;
        ASSERT_EQ(chunks.size(), c.chunks);
        const auto& last = chunks.last();
        EXPECT_EQ(last.data.size(), c.last);
        EXPECT_EQ(last.fields.value("chunks"), QString::number(c.chunks));
        EXPECT_EQ(last.fields.value("chunk"), QString::number(c.chunks));
        EXPECT_EQ(last.fields.value("totalLength"), QString::number(c.size));
        EXPECT_EQ(last.fields.value("name"), name);
        EXPECT_EQ(last.fields.value("token"), kToken);
        EXPECT_EQ(last.fields.value("user_uid"), kUid);
        EXPECT_EQ(last.filePartName, "mFile");
        EXPECT_EQ(last.fileName, name);
        EXPECT_EQ(last.authorization, kToken.toUtf8());
    }
}

TEST_F(BigFileUploadTest, ProgressRisesThenTheMessageIsSent)
{
    testsupport::LogCapture log;
    auto sent = send("three.bin", 2097153);
    ASSERT_TRUE(ended(sent));
    const QString md5 = FileTool::getFileMD5WithPath(ReceivedFileHelper::getReceivedFileSavedDir() + "/three.bin");
    EXPECT_EQ(trail.value(md5), (QStringList { "2/33", "2/66", "2/100", "3/100" }));
    EXPECT_EQ(sent->sentCount, 1);
    EXPECT_EQ(files.chunksReceived(md5).size(), 3);
    // The IM token travels in every chunk but is never written to the log.
    EXPECT_FALSE(log.contains(kToken));
}

TEST_F(BigFileUploadTest, AFileTheServerHoldsIsSentWithoutUploading)
{
    const QString path = writeFile(ReceivedFileHelper::getReceivedFileSavedDir() + "/held.bin", 5000);
    const QString md5 = FileTool::getFileMD5WithPath(path);
    files.putBigFile(md5, readFile(path));
    auto sent = sendPath("held.bin", path, md5);
    ASSERT_TRUE(ended(sent));
    EXPECT_EQ(sent->message->sendStatusSecondary, 3);
    EXPECT_EQ(sent->sentCount, 1);
    EXPECT_TRUE(files.uploads("BigFileUploader").isEmpty());
    EXPECT_EQ(rest.callCount(1015, 23, 7), 1);
}

TEST_F(BigFileUploadTest, APartialFileResumesAtTheChunkTheServerNames)
{
    const QString path = writeFile(ReceivedFileHelper::getReceivedFileSavedDir() + "/part.bin", 2097152, 'b');
    const QString md5 = FileTool::getFileMD5WithPath(path);
    files.putChunks(md5, readFile(path), 256000, 4);
    auto sent = sendPath("part.bin", path, md5);
    ASSERT_TRUE(ended(sent));
    EXPECT_EQ(sent->sentCount, 1);
    EXPECT_EQ(files.chunksReceived(md5), (QList<int> { 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(files.bigFile(md5), readFile(path));

    // The server names a chunk past the file's last one (it counted smaller
    // chunks): nothing is sent and the task finishes at once.
    const QString small = writeFile(ReceivedFileHelper::getReceivedFileSavedDir() + "/small.bin", 5000, 'd');
    const QString smallMd5 = FileTool::getFileMD5WithPath(small);
    files.putChunks(smallMd5, readFile(small), 1000, 5);
    auto past = sendPath("small.bin", small, smallMd5);
    ASSERT_TRUE(ended(past));
    EXPECT_EQ(past->message->sendStatusSecondary, 3);
    EXPECT_EQ(past->sentCount, 1);
    EXPECT_TRUE(files.chunksReceived(smallMd5).isEmpty());
    EXPECT_EQ(
        BigFileUploadManager::sharedInstance().getUploadTask(smallMd5)->getUploadStatus(), BigFileUploadTask::Finished);
}

TEST_F(BigFileUploadTest, AStalledChunkFailsAfterTheTimeOutAndASecondSendResumes)
{
    Config::instance().set(QStringLiteral("imfiles.uploadTimeoutMs"), 400);
    files.failChunk(3, fakehttp::Failure::Stall);
    auto first = send("stall.bin", 2097152, 'c');
    ASSERT_TRUE(ended(first));
    EXPECT_EQ(first->message->sendStatusSecondary, 4);
    EXPECT_EQ(first->message->sendStatus, 2);
    EXPECT_EQ(first->sentCount, 0);
    const QString path = ReceivedFileHelper::getReceivedFileSavedDir() + "/stall.bin";
    const QString md5 = FileTool::getFileMD5WithPath(path);
    EXPECT_EQ(files.chunksReceived(md5), (QList<int> { 1, 2 }));
    EXPECT_EQ(BigFileUploadManager::sharedInstance().getUploadTask(md5)->getUploadStatus(), BigFileUploadTask::Failed);

    auto again = sendPath("stall.bin", path, md5);
    ASSERT_TRUE(ended(again));
    EXPECT_EQ(again->message->sendStatusSecondary, 3);
    EXPECT_EQ(again->sentCount, 1);
    // The server held two chunks; the second is sent once more, then the rest.
    EXPECT_EQ(files.chunksReceived(md5), (QList<int> { 1, 2, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(files.bigFile(md5), readFile(path));
}

TEST_F(BigFileUploadTest, RefusedStartsReportAnErrorForTheirMessageOnly)
{
    // A second send of a file whose upload is running.
    Config::instance().set(QStringLiteral("imfiles.uploadTimeoutMs"), 1500);
    files.failChunk(1, fakehttp::Failure::Stall);
    auto running = send("dup.bin", 3000);
    const QString path = ReceivedFileHelper::getReceivedFileSavedDir() + "/dup.bin";
    const QString md5 = FileTool::getFileMD5WithPath(path);
    ASSERT_TRUE(testsupport::runUntil([&] { return BigFileUploadManager::sharedInstance().isUploading(md5); }));
    auto duplicate = sendPath("dup.bin", path, md5);
    EXPECT_EQ(duplicate->message->sendStatusSecondary, 4);
    EXPECT_EQ(running->message->sendStatusSecondary, 1);
    EXPECT_TRUE(BigFileUploadManager::sharedInstance().isUploading(md5));
    ASSERT_TRUE(ended(running));

    // Missing arguments, and a file removed before its upload began.
    auto noName = sendPath({}, path, md5);
    EXPECT_EQ(noName->message->sendStatusSecondary, 4);
    const int requestsBefore = int(files.uploads("BigFileUploader").size());
    auto gone = sendPath("gone.bin", testsupport::home() + "/gone.bin", "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(ended(gone));
    EXPECT_EQ(gone->message->sendStatusSecondary, 4);
    EXPECT_EQ(int(files.uploads("BigFileUploader").size()), requestsBefore);
    EXPECT_EQ(gone->sentCount, 0);

    // The server cannot be asked what it holds: one failure for the message.
    server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Http500, 1);
    const QString other = writeFile(ReceivedFileHelper::getReceivedFileSavedDir() + "/other.bin", 100, 'q');
    const QString otherMd5 = FileTool::getFileMD5WithPath(other);
    auto unasked = sendPath("other.bin", other, otherMd5);
    ASSERT_TRUE(ended(unasked));
    testsupport::drainEvents();
    EXPECT_EQ(unasked->message->sendStatusSecondary, 4);
    EXPECT_EQ(trail.value(otherMd5), QStringList { "4/0" });
    EXPECT_TRUE(files.chunksReceived(otherMd5).isEmpty());
}

TEST_F(BigFileUploadTest, AShortVideoUploadsItsPreviewAndItsChunksAndTheReceiverSeesThePreview)
{
    const QString dir = ReceivedShortVideoHelper::getReceivedFileSavedDir();
    const QString video = writeFile(dir + "/rec.mp4", 600000);
    const QString md5 = FileTool::getFileMD5WithPath(video);
    const QString name = SendShortVideoHelper::renameUseMD5(video, md5, 10).section('/', -1);
    testsupport::writeFile(dir + "/" + ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved(name),
        testsupport::pngBytes(QColor(200, 30, 40), 16));
    auto sent = sendPath(name, dir + "/" + name, md5, true);
    ASSERT_TRUE(ended(sent));
    EXPECT_EQ(sent->sentCount, 1);
    EXPECT_EQ(trail.value(md5).value(0), "2/0");
    EXPECT_EQ(files.chunksReceived(md5), (QList<int> { 1, 2, 3 }));
    EXPECT_TRUE(files.uploads("BigFileUploader").isEmpty());
    ASSERT_TRUE(testsupport::runUntil([&] { return files.uploads("ShortVideoThumbUploader").size() == 1; }));
    EXPECT_EQ(files.uploads("ShortVideoThumbUploader")[0].fields.value("file_name"), md5 + ".jpg");
    EXPECT_EQ(rest.lastCall(1015, 23, 7)->newData.toObject().value("file_type").toString(), "1");

    // The receiver's row loads the preview from the address the message gives
    // it, and shows the sender's picture, not the grey placeholder.
    bool loaded = false;
    QImage preview;
    FileDownloadHelper::loadChattingShortVideoPreviewImgWithURL(
        ReceivedShortVideoHelper::getShortVideoThumbDownloadURL(md5 + ".jpg", md5), "test",
        [&](bool ok, const QImage& image) {
            loaded = ok;
            preview = image;
        });
    ASSERT_TRUE(testsupport::runUntil([&] { return loaded; }));
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.pixelColor(8, 8), QColor(200, 30, 40));
}

TEST_F(BigFileUploadTest, ATaskQueuedTwiceRunsOnceAndResumesAfterAFailure)
{
    const auto [path, md5, recorder, task] = queuedTask("twice.bin", 'e');
    auto& manager = BigFileUploadManager::sharedInstance();

    files.failChunk(2, fakehttp::Failure::Http500, 1);
    manager.addUploadTask(task);
    manager.addUploadTask(task); // still waiting on the queue: ignored
    ASSERT_TRUE(testsupport::runUntil([&] { return !recorder->ends.isEmpty(); }));
    testsupport::drainEvents();
    EXPECT_EQ(recorder->ends, QStringList { "error" });
    EXPECT_EQ(files.chunksReceived(md5), QList<int> { 1 });

    // A failed task can be queued again and goes on from the chunk that failed.
    manager.resume(md5);
    ASSERT_TRUE(testsupport::runUntil([&] { return recorder->ends.size() == 2; }));
    EXPECT_EQ(recorder->ends, (QStringList { "error", "ok" }));
    EXPECT_EQ(files.chunksReceived(md5), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(files.bigFile(md5), readFile(path));
}

TEST_F(BigFileUploadTest, TheUploadsEndWithTheApplicationAndAStoppedOneResumesAtItsChunk)
{
    const auto [path, md5, recorder, task] = queuedTask("quit.bin", 'f');
    auto& manager = BigFileUploadManager::sharedInstance();

    // The second chunk hangs: its worker waits for an answer that never comes.
    files.failChunk(2, fakehttp::Failure::Stall);
    manager.addUploadTask(task);
    const QString servlet = fakehttp::FakeFileServlets::kBase + QStringLiteral("BigFileUploader");
    ASSERT_TRUE(testsupport::runUntil([&] { return server.requestCount(servlet) == 2; }));
    EXPECT_EQ(task->getChunck(), 2);
    EXPECT_TRUE(manager.isUploading(md5));
    // What the application's end runs: it returns with the worker gone, not
    // when the hanging chunk at last fails.
    manager.endAll();
    EXPECT_EQ(task->getUploadStatus(), BigFileUploadTask::Paused);
    EXPECT_EQ(task->getChunck(), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return !recorder->ends.isEmpty(); }));
    EXPECT_EQ(recorder->ends, QStringList { "pause" });

    manager.resume(md5);
    ASSERT_TRUE(testsupport::runUntil([&] { return recorder->ends.size() == 2; }));
    EXPECT_EQ(recorder->ends, (QStringList { "pause", "ok" }));
    EXPECT_EQ(files.chunksReceived(md5), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(files.bigFile(md5), readFile(path));
    // The given-up request ends late (the client sends it once more on the
    // closed connection): nothing of it reaches the task.
    server.closeStalled();
    testsupport::drainEvents();
    EXPECT_EQ(recorder->ends, (QStringList { "pause", "ok" }));
    EXPECT_EQ(task->getUploadStatus(), BigFileUploadTask::Finished);
}
