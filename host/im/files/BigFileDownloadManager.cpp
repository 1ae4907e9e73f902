#include "im/files/BigFileDownloadManager.h"

#include "im/files/BigFileDownloadTask.h"
#include "im/files/ReceivedFileHelper.h"
#include "os/Log.h"

BigFileDownloadManager& BigFileDownloadManager::sharedInstance()
{
    static std::shared_ptr<BigFileDownloadManager> instance = create();
    return *instance;
}

std::shared_ptr<BigFileDownloadManager> BigFileDownloadManager::create()
{
    return std::shared_ptr<BigFileDownloadManager>(new BigFileDownloadManager);
}

bool BigFileDownloadManager::isCurrentFile(const QString& fileMd5) const
{
    return !fileMd5_.isEmpty() && fileMd5_.compare(fileMd5, Qt::CaseInsensitive) == 0;
}

void BigFileDownloadManager::printDebug() const
{
    Log::debug(QStringLiteral("[BigFileDownloadManager] 状态=%1, 下载中=%2, 文件名=%3, 目录=%4, MD5=%5, 长度=%6")
            .arg(fileStatus_)
            .arg(isDownloading() ? "YES" : "NO")
            .arg(fileName_, fileDir_, fileMd5_)
            .arg(fileLength_));
}

void BigFileDownloadManager::startTask(
    const QString& fileMd5, qint64 currentLength, const QString& fileDir, const QString& fileName, qint64 fileLength)
{
    cancelTask(true);
    fileMd5_ = fileMd5;
    fileDir_ = fileDir;
    fileName_ = fileName;
    fileLength_ = fileLength;
    const QString url = ReceivedFileHelper::getBigFileDownloadURL(fileMd5, currentLength);
    Log::info(QStringLiteral("[BigFileDownloadManager] 下载地址：%1").arg(url));
    downloadTask_ = BigFileDownloadTask::initWith(url, fileDir, fileName, fileLength, fileMd5, weak_from_this());
    if (currentLength == fileLength)
        downloadTask_->forceComplete();
    else
        downloadTask_->start();
}

void BigFileDownloadManager::cancelTask(bool notifyDelegate)
{
    Log::info(QStringLiteral("[BigFileDownloadManager] 取消下载"));
    printDebug();
    if (downloadTask_) {
        downloadTask_->cancel();
        clear();
        Log::info(QStringLiteral("[BigFileDownloadManager] 已取消"));
    }
    fileStatus_ = 3;
    if (notifyDelegate) {
        if (const auto d = delegate_.lock())
            d->onCancel(fileMd5_);
    }
}

void BigFileDownloadManager::pauseTask()
{
    Log::info(QStringLiteral("[BigFileDownloadManager] 暂停下载"));
    printDebug();
    if (downloadTask_) {
        downloadTask_->cancel();
        downloadTask_.reset();
    }
    fileStatus_ = 2;
    if (const auto d = delegate_.lock())
        d->onPause(fileMd5_);
}

void BigFileDownloadManager::clear()
{
    downloadTask_.reset();
    fileName_ = QString();
    fileDir_ = QString();
    fileMd5_ = QString();
    fileLength_ = 0;
    fileStatus_ = -1;
    oldProgress_100 = -1;
}

bool BigFileDownloadManager::isStale(BigFileDownloadTask* task) const
{
    return downloadTask_ && downloadTask_.get() != task;
}

void BigFileDownloadManager::onDownloadTaskPreExecute(BigFileDownloadTask* task)
{
    if (isStale(task))
        return;
    Log::info(QStringLiteral("[BigFileDownloadManager] 开始下载"));
    printDebug();
    oldProgress_100 = -1;
    fileStatus_ = 1;
    if (const auto d = delegate_.lock())
        d->onPreExecute(fileMd5_);
}

void BigFileDownloadManager::onDownloadTaskProgressUpdate(BigFileDownloadTask* task, float progress)
{
    if (isStale(task))
        return;
    const int p = int(progress * 100.0f);
    if (p == oldProgress_100)
        return;
    Log::debug(QStringLiteral("[BigFileDownloadManager] 进度 %1%").arg(p));
    if (const auto d = delegate_.lock())
        d->onProgressUpdate(fileMd5_, progress);
    oldProgress_100 = p;
}

void BigFileDownloadManager::onDownloadTaskExecuteComplete_onException(BigFileDownloadTask* task, const QString& error)
{
    if (isStale(task))
        return;
    Log::error(QStringLiteral("[BigFileDownloadManager] 下载出错：%1").arg(error));
    printDebug();
    pauseTask();
    if (const auto d = delegate_.lock())
        d->onPostExecute_onException(fileMd5_, error);
}

void BigFileDownloadManager::onDownloadTaskExecuteComplete_onSucess(BigFileDownloadTask* task, const QString& savedPath)
{
    if (isStale(task))
        return;
    Log::info(QStringLiteral("[BigFileDownloadManager] 下载完成：%1").arg(savedPath));
    printDebug();
    fileStatus_ = 0;
    if (const auto d = delegate_.lock())
        d->onPostExecute_onSucess(fileMd5_, savedPath);
}
