#pragma once
// The one big-file download that may run at a time, and the viewer it reports
// to. States: -1 none, 0 finished, 1 downloading, 2 paused (or stopped by an
// error), 3 cancelled. A task the manager has replaced by a newer one is no
// longer heard. Main thread only.
#include "im/files/BigFileDownloadManagerDelegate.h"
#include "im/files/BigFileDownloadTaskDelegate.h"

#include <QString>
#include <memory>

class BigFileDownloadManager : public BigFileDownloadTaskDelegate,
                               public std::enable_shared_from_this<BigFileDownloadManager> {
public:
    static BigFileDownloadManager& sharedInstance();
    static std::shared_ptr<BigFileDownloadManager> create();

    void startTask(const QString& fileMd5, qint64 currentLength, const QString& fileDir, const QString& fileName,
        qint64 fileLength);
    void cancelTask(bool notifyDelegate);
    void pauseTask();
    void clear();
    bool isDownloading() const { return fileStatus_ == 1; }
    bool isPause() const { return fileStatus_ == 2; }
    int getFileStatus() const { return fileStatus_; }
    bool isCurrentFile(const QString& fileMd5) const;
    QString getFileName() const { return fileName_; }
    QString getFileDir() const { return fileDir_; }
    QString getFileMd5() const { return fileMd5_; }
    qint64 getFileLength() const { return fileLength_; }
    std::shared_ptr<class BigFileDownloadTask> getDownloadTask() const { return downloadTask_; }
    void printDebug() const;

    void setDelegate(std::weak_ptr<BigFileDownloadManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    void onDownloadTaskPreExecute(BigFileDownloadTask* task) override;
    void onDownloadTaskProgressUpdate(BigFileDownloadTask* task, float progress) override;
    void onDownloadTaskExecuteComplete_onException(BigFileDownloadTask* task, const QString& error) override;
    void onDownloadTaskExecuteComplete_onSucess(BigFileDownloadTask* task, const QString& savedPath) override;

private:
    BigFileDownloadManager() = default;
    // Reports of a task that a newer one has replaced are dropped.
    bool isStale(BigFileDownloadTask* task) const;

    QString fileName_;
    QString fileDir_;
    QString fileMd5_;
    qint64 fileLength_ = 0;
    int fileStatus_ = 0;
    int oldProgress_100 = -1;
    std::shared_ptr<BigFileDownloadTask> downloadTask_;
    std::weak_ptr<BigFileDownloadManagerDelegate> delegate_;
};
