#include "im/files/BigFileUploadManager.h"

#include "im/files/BigFileUploadTask.h"
#include "os/DispatchQueue.h"

#include <QCoreApplication>

namespace {
const QString kQueueLabel = QStringLiteral("sparrowtalk.bigfile.upload.q");

void endUploadsWithTheApplication()
{
    BigFileUploadManager::sharedInstance().endAll();
}
}

BigFileUploadManager& BigFileUploadManager::sharedInstance()
{
    // Made once and kept for the whole process, like the tasks it holds.
    static BigFileUploadManager* instance = new BigFileUploadManager;
    return *instance;
}

BigFileUploadManager::BigFileUploadManager()
    : taskQueue_(DispatchQueue::concurrent(kQueueLabel))
{
    // Run while the application object still exists, before the statics go.
    qAddPostRoutine(endUploadsWithTheApplication);
}

void BigFileUploadManager::addUploadTask(const std::shared_ptr<BigFileUploadTask>& task)
{
    if (!task || task->getUploadStatus() == BigFileUploadTask::Uploading)
        return;
    // A task already waiting on the queue (state 0) would otherwise run twice.
    if (!task->markQueued())
        return;
    task->setUploadStatus(BigFileUploadTask::Queued);
    taskList_.insert(task->getTid(), task);
    taskQueue_->async([task] { task->run(); });
}

bool BigFileUploadManager::isUploadingTask(const std::shared_ptr<BigFileUploadTask>& task) const
{
    return task && task->getUploadStatus() == BigFileUploadTask::Uploading;
}

bool BigFileUploadManager::isUploading(const QString& tid) const
{
    return isUploadingTask(getUploadTask(tid));
}

std::shared_ptr<BigFileUploadTask> BigFileUploadManager::getUploadTask(const QString& tid) const
{
    return taskList_.value(tid);
}

void BigFileUploadManager::pause(const QString& tid)
{
    if (const auto task = getUploadTask(tid))
        task->setUploadStatus(BigFileUploadTask::Paused);
}

void BigFileUploadManager::endAll()
{
    for (const std::shared_ptr<BigFileUploadTask>& task : std::as_const(taskList_))
        task->stop();
    // The queue's end waits for its workers; a stopped run returns at once.
    taskQueue_ = DispatchQueue::concurrent(kQueueLabel);
}

void BigFileUploadManager::resume(const QString& tid)
{
    if (const auto task = getUploadTask(tid))
        addUploadTask(task);
}
