#pragma once
// Owns the chunked uploads of the process: one task per file MD5 (a new send of
// the same file replaces the old task) on the concurrent queue
// "sparrowtalk.bigfile.upload.q", and the status observer of the chat screen on
// view. Main thread only.
#include "im/base/ObserverCallback.h"

#include <QHash>
#include <QString>
#include <memory>

class BigFileUploadTask;
class DispatchQueue;

class BigFileUploadManager {
public:
    static BigFileUploadManager& sharedInstance();

    // Nothing for null or a task that is uploading; otherwise re-queues it.
    void addUploadTask(const std::shared_ptr<BigFileUploadTask>& task);
    bool isUploadingTask(const std::shared_ptr<BigFileUploadTask>& task) const;
    bool isUploading(const QString& tid) const;
    std::shared_ptr<BigFileUploadTask> getUploadTask(const QString& tid) const;
    // Stops a task between two chunks.
    void pause(const QString& tid);
    // Queues a paused or failed task again; it goes on from its next chunk.
    void resume(const QString& tid);

    // Called with (null, [file name, MD5, path]) whenever an upload's state changes.
    void setFileStatusChangedObserver(ObserverCallback observer) { observer_ = std::move(observer); }
    ObserverCallback getFileStatusChangedObserver() const { return observer_; }

private:
    BigFileUploadManager();

    std::shared_ptr<DispatchQueue> taskQueue_;
    QHash<QString, std::shared_ptr<BigFileUploadTask>> taskList_;
    ObserverCallback observer_;
};
