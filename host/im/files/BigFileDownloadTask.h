#pragma once
// One GET of a big file from an offset: what arrives is appended to the file
// already on the device. The download is accepted only when the server answers
// 206 from that offset (or 200 when nothing was held), sends no more than the
// file's size, and the whole file then has its MD5; a file that fails the
// length or MD5 check is deleted. Main thread (the MD5 is read on a worker);
// reports reach the delegate on the main queue after the call that caused them
// has returned.
#include "im/files/BigFileDownloadTaskDelegate.h"
#include "os/Network.h"

#include <QFile>
#include <QPointer>
#include <QString>
#include <memory>

class BigFileDownloadTask : public std::enable_shared_from_this<BigFileDownloadTask> {
public:
    // Prepares everything (folder, bytes already held, request) without starting.
    static std::shared_ptr<BigFileDownloadTask> initWith(const QString& fileURL, const QString& saveDir,
        const QString& fileName, qint64 fileSize, const QString& fileMd5,
        std::weak_ptr<BigFileDownloadTaskDelegate> delegate);
    ~BigFileDownloadTask();

    void start();
    // Stops the transfer; it still ends with a cancellation report.
    void cancel();
    // Reports the file already on the device as downloaded (after its MD5 check,
    // so later, on the main queue).
    void forceComplete();
    bool isComplete() const { return complete_; }
    static QString getTAG() { return QStringLiteral("BigFileDownloadTask"); }

    QString fileURL() const { return fileURL_; }
    QString savedFilePath() const { return savedFilePath_; }
    qint64 cumulationSize() const { return cumulationSize_; }
    qint64 fileSize() const { return fileSize_; }

private:
    BigFileDownloadTask() = default;
    void initTask();
    bool checkResponse();
    void onData();
    void onFinished();
    // The final verdict on a whole file (its MD5 read in the background), then finish.
    void verifyWholeFile();
    // Logs the end, deletes what failed the checks and reports it; null error for success.
    void finish(const QString& error);
    void reportLater(bool ok, const QString& text);

    std::weak_ptr<BigFileDownloadTaskDelegate> delegate_;
    QString fileURL_;
    QString saveDir_;
    QString fileName_;
    QString fileMd5_;
    qint64 fileSize_ = 0;
    QString savedFilePath_;
    qint64 cumulationSize_ = 0;
    qint64 heldAtStart_ = 0;
    bool complete_ = false;

    std::unique_ptr<net::AccessManager> downloadSession_;
    QPointer<net::Reply> downloadTask_;
    net::Request request_;
    QFile outputStream_;
    bool responseChecked_ = false;
    bool cancelled_ = false;
    bool deleteOnEnd_ = false;
    QString ownError_;
};
