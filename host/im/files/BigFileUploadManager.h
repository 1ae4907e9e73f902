#pragma once
// Owns the chunked uploads of the process: one task per file MD5 (a new send of
// the same file replaces the old task) on the concurrent queue
// "sparrowtalk.bigfile.upload.q", and the status observer of the chat screen on
// view. The uploads end with the application: a worker still waiting for its
// chunk when the program exits would wake into a process being torn down.
// Main thread only.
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
    // Stops every task (each is left paused at its chunk) and returns once no
    // worker runs any more. The application's end calls it; later uploads
    // start on a fresh queue.
    void endAll();

    // Called with (null, [file name, MD5, path]) whenever an upload's state changes.
    void setFileStatusChangedObserver(ObserverCallback observer) { observer_ = std::move(observer); }
    ObserverCallback getFileStatusChangedObserver() const { return observer_; }

private:
    BigFileUploadManager();

    std::shared_ptr<DispatchQueue> taskQueue_;
    QHash<QString, std::shared_ptr<BigFileUploadTask>> taskList_;
    ObserverCallback observer_;
};
