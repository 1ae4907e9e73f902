#pragma once
// Uploads one file chunk by chunk: numbered chunks from mChunck on, one
// multipart request each, the next only after the server confirmed the last.
// run() blocks a thread of the upload queue (never the main thread) while a
// chunk is on its way; reports reach the delegate on the main thread.
// State, chunk number and count are atomics: run() writes them while the main
// thread reads them.
#include "im/files/BigFileUploadTaskDelegate.h"

#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <optional>

class BigFileUploadTask : public std::enable_shared_from_this<BigFileUploadTask> {
public:
    enum Status : int { Queued = 0, Uploading = 1, Paused = 2, Finished = 3, Failed = -1 };

    // State 0; nothing starts until the manager queues the task.
    static std::shared_ptr<BigFileUploadTask> initWith(const QString& tid, const QString& url, const QString& fileName,
        const QString& filePath, const QString& fileMd5, int chunck,
        std::shared_ptr<BigFileUploadTaskDelegate> delegate, const std::optional<QVariantMap>& userPropeties);

    // 256,000-byte chunks for files up to 2 MiB, else 1 MiB.
    static qint64 chunkSizeFor(qint64 fileSize);

    // On the upload queue; ends with one report of the final state.
    void run();
    // True when the task was not yet queued or running and now is: one run at
    // a time, so that two runs never share (and skip) chunk numbers.
    bool markQueued();
    // Ends the run without waiting for the chunk on its way (its late answer
    // is ignored) and starts no further chunk; the task is left paused at that
    // chunk. Any thread.
    void stop();
    // Reports the state as it is now, with the percent, on the main thread.
    void onCallBack(int percent);
    int getDownLoadPercent() const;

    QString getTid();
    QString getUrl() const { return mUrl; }
    QString getFileName() const { return mFileName; }
    QString getFilePath() const { return mFilePath; }
    QString getFileMd5() const { return mFileMd5; }
    void setUploadStatus(int status) { mUploadStatus.store(status); }
    int getUploadStatus() const { return mUploadStatus.load(); }
    int getChunck() const { return mChunck.load(); }
    int getChuncks() const { return mChuncks.load(); }
    std::shared_ptr<BigFileUploadTaskDelegate> delegate() const { return delegate_; }

private:
    BigFileUploadTask() = default;
    void onCallBackImpl(int status, int chunk, int chunks, int percent);
    void fail(const QString& reason);
    // Sends one chunk and waits for the server's answer; true when confirmed.
    bool sendChunk(const QByteArray& data, qint64 totalLength);
    // The checks and the chunk loop of run(), which leave the final state.
    void runChunks();

    std::shared_ptr<BigFileUploadTaskDelegate> delegate_;
    mutable QMutex tidLock_;
    QString mTid;
    QString mUrl;
    QString mFileName;
    QString mFilePath;
    QString mFileMd5;
    std::optional<QVariantMap> mUserPropeties;
    std::atomic<int> mUploadStatus { Queued };
    std::atomic<int> mChunck { 1 };
    std::atomic<int> mChuncks { 0 };
    std::atomic<bool> queued_ { false };
    std::atomic<bool> stopped_ { false };
    // The answer run() waits for while a chunk is on its way; stop() gives it.
    struct ChunkWait;
    QMutex waitLock_;
    std::shared_ptr<ChunkWait> inFlight_;
};
