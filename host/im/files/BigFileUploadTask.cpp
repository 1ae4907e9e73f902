#include "im/files/BigFileUploadTask.h"

#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/files/FileCatalogue.h"
#include "im/files/FileUploadHelper.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

struct BigFileUploadTask::ChunkWait {
    QSemaphore done;
    std::atomic<bool> ok { false };
};

std::shared_ptr<BigFileUploadTask> BigFileUploadTask::initWith(const QString& tid, const QString& url,
    const QString& fileName, const QString& filePath, const QString& fileMd5, int chunck,
    std::shared_ptr<BigFileUploadTaskDelegate> delegate, const std::optional<QVariantMap>& userPropeties)
{
    std::shared_ptr<BigFileUploadTask> task(new BigFileUploadTask);
    task->mTid = tid;
    task->mUrl = url;
    task->mFileName = fileName;
    task->mFilePath = filePath;
    task->mFileMd5 = fileMd5;
    task->mChunck.store(chunck);
    task->delegate_ = std::move(delegate);
    task->mUserPropeties = userPropeties;
    return task;
}

qint64 BigFileUploadTask::chunkSizeFor(qint64 fileSize)
{
    return fileSize <= FileCatalogue::smallFileMax() ? FileCatalogue::smallChunkSize()
                                                     : FileCatalogue::largeChunkSize();
}

QString BigFileUploadTask::getTid()
{
    QMutexLocker lock(&tidLock_);
    if (mTid.isEmpty())
        mTid = mUrl;
    return mTid;
}

int BigFileUploadTask::getDownLoadPercent() const
{
    const int chunk = mChunck.load();
    const int chunks = mChuncks.load();
    if (chunk >= chunks)
        return 100;
    if (chunks < 1)
        return 0;
    return int(float(chunk) / float(chunks) * 100.0f);
}

void BigFileUploadTask::fail(const QString& reason)
{
    Log::error(FileCatalogue::logText(QStringLiteral("bfutError")).arg(reason));
    mUploadStatus.store(Failed);
}

bool BigFileUploadTask::sendChunk(const QByteArray& data, qint64 totalLength)
{
    QVariantMap fields { { QStringLiteral("name"), mFileName },
        { QStringLiteral("chunks"), QString::number(mChuncks.load()) },
        { QStringLiteral("chunk"), QString::number(mChunck.load()) },
        { QStringLiteral("totalLength"), QString::number(totalLength) } };
    if (!mFileMd5.isEmpty())
        fields.insert(QStringLiteral("totalFileMd5"), mFileMd5);
    if (const auto user = IMClientHooks::localUser()) {
        fields.insert(QStringLiteral("token"), user->token());
        fields.insert(QStringLiteral("user_uid"), user->user_uid());
    }
    if (mUserPropeties) {
        for (auto it = mUserPropeties->constBegin(); it != mUserPropeties->constEnd(); ++it)
            fields.insert(it.key(), it.value());
    }

    // One semaphore per chunk: the completion on the main thread releases it,
    // or stop() does when the upload has to end first.
    auto wait = std::make_shared<ChunkWait>();
    {
        QMutexLocker lock(&waitLock_);
        if (stopped_.load())
            return false;
        inFlight_ = wait;
    }
    const int chunk = mChunck.load();
    const QString name = mFileName;
    FileUploadHelper::uploadDataImpl(
        data, mFileName, mUrl, fields, {},
        [wait, chunk, name](const QVariant&) {
            Log::debug(QStringLiteral("【大文件上传-BFUT】%1 第 %2 块上传完成").arg(name).arg(chunk));
            wait->ok.store(true);
            wait->done.release();
        },
        [wait, chunk, name](const QString& error) {
            Log::warn(QStringLiteral("【大文件上传-BFUT】%1 第 %2 块上传失败：%3").arg(name).arg(chunk).arg(error));
            wait->done.release();
        });
    wait->done.acquire();
    {
        QMutexLocker lock(&waitLock_);
        inFlight_.reset();
    }
    return wait->ok.load() && !stopped_.load();
}

bool BigFileUploadTask::markQueued()
{
    bool expected = false;
    if (!queued_.compare_exchange_strong(expected, true))
        return false;
    stopped_.store(false);
    return true;
}

void BigFileUploadTask::stop()
{
    QMutexLocker lock(&waitLock_);
    stopped_.store(true);
    if (inFlight_)
        inFlight_->done.release();
}

void BigFileUploadTask::run()
{
    runChunks();
    // Free for the next queueing before the last report, which may queue it again.
    queued_.store(false);
    onCallBack(getDownLoadPercent());
}

void BigFileUploadTask::runChunks()
{
    const QString tid = getTid();
    if (BasicTool::isStringEmpty(BasicTool::trim(tid)) || BasicTool::isStringEmpty(BasicTool::trim(mUrl))
        || BasicTool::isStringEmpty(BasicTool::trim(mFileName)) || BasicTool::isStringEmpty(BasicTool::trim(mFilePath))
        || BasicTool::isStringEmpty(BasicTool::trim(mFileMd5)) || mChunck.load() < 1) {
        fail(FileCatalogue::logText(QStringLiteral("bfutBadParams"))
                .arg(QStringLiteral("tid=%1, url=%2, fileName=%3, filePath=%4, fileMd5=%5, chunk=%6")
                        .arg(tid, mUrl, mFileName, mFilePath, mFileMd5)
                        .arg(mChunck.load())));
        return;
    }
    const qint64 fileSize = FileTool::fileExists(mFilePath) ? FileTool::fileSizeAtPath(mFilePath) : 0;
    if (fileSize <= 0) {
        fail(FileCatalogue::logText(QStringLiteral("bfutBadSize")).arg(mFileName, mFilePath, tid));
        return;
    }
    const qint64 chunkSize = chunkSizeFor(fileSize);
    mChuncks.store(int((fileSize + chunkSize - 1) / chunkSize));

    while (mChunck.load() <= mChuncks.load() && mUploadStatus.load() != Paused && mUploadStatus.load() != Failed
        && !stopped_.load()) {
        mUploadStatus.store(Uploading);
        const QByteArray data
            = FileTool::readBlockFromFile(mFilePath, qint64(mChunck.load() - 1) * chunkSize, chunkSize);
        if (data.isNull()) {
            fail(QStringLiteral("cannot read chunk %1 of %2").arg(mChunck.load()).arg(mFilePath));
            break;
        }
        if (!sendChunk(data, fileSize)) {
            // A stopped chunk is sent again when the task is resumed.
            mUploadStatus.store(stopped_.load() ? Paused : Failed);
            break;
        }
        onCallBack(getDownLoadPercent());
        mChunck.fetch_add(1);
    }
    if (stopped_.load() && mUploadStatus.load() != Failed)
        mUploadStatus.store(Paused);
    else if (mUploadStatus.load() != Failed && mUploadStatus.load() != Paused)
        mUploadStatus.store(Finished);
}

void BigFileUploadTask::onCallBack(int percent)
{
    const int status = mUploadStatus.load();
    const int chunk = mChunck.load();
    const int chunks = mChuncks.load();
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // the application has ended: nobody is left to tell
    if (QThread::currentThread() == app->thread()) {
        onCallBackImpl(status, chunk, chunks, percent);
        return;
    }
    std::weak_ptr<BigFileUploadTask> weak = weak_from_this();
    DispatchQueue::main().async([weak, status, chunk, chunks, percent] {
        if (const auto task = weak.lock())
            task->onCallBackImpl(status, chunk, chunks, percent);
    });
}

void BigFileUploadTask::onCallBackImpl(int status, int chunk, int chunks, int percent)
{
    if (!delegate_)
        return;
    switch (status) {
    case Uploading:
        delegate_->onUploading(mFileName, mFileMd5, mFilePath, percent, chunk, chunks);
        break;
    case Paused:
        delegate_->onPause(mFileName, mFileMd5, mFilePath, chunk, chunks);
        break;
    case Finished:
        delegate_->onUploadSuccess(mFileName, mFileMd5, mFilePath, chunk, chunks);
        break;
    case Failed:
        delegate_->onError(mFileName, mFileMd5, mFilePath, -1, chunk, chunks);
        break;
    default:
        break;
    }
}
