#include "im/files/BigFileDownloadTask.h"

#include "im/base/FileTool.h"
#include "im/base/FileWork.h"
#include "im/files/FileServlets.h"
#include "im/files/SafeFileName.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QRegularExpression>
#include <QUrl>

std::shared_ptr<BigFileDownloadTask> BigFileDownloadTask::initWith(const QString& fileURL, const QString& saveDir,
    const QString& fileName, qint64 fileSize, const QString& fileMd5,
    std::weak_ptr<BigFileDownloadTaskDelegate> delegate)
{
    std::shared_ptr<BigFileDownloadTask> task(new BigFileDownloadTask);
    task->fileURL_ = fileURL;
    task->saveDir_ = saveDir;
    task->fileName_ = fileName;
    task->fileSize_ = fileSize;
    task->fileMd5_ = fileMd5;
    task->delegate_ = std::move(delegate);
    task->initTask();
    return task;
}

BigFileDownloadTask::~BigFileDownloadTask()
{
    if (downloadTask_) {
        downloadTask_->disconnect();
        downloadTask_->abort();
    }
}

void BigFileDownloadTask::initTask()
{
    request_ = net::Request(QUrl(fileURL_));
    request_.setTransferTimeout(0); // the client's, which has none: a big file may take long
    FileServlets::setupRequest(&request_);
    FileTool::tryCreateDirs(saveDir_);
    // The name comes with the message from a peer: it must stay inside the folder.
    savedFilePath_ = SafeFileName::pathIn(saveDir_, fileName_);
    cumulationSize_ = savedFilePath_.isNull() ? 0 : std::max<qint64>(0, FileTool::fileSizeAtPath(savedFilePath_));
    heldAtStart_ = cumulationSize_;
    Log::info(
        QStringLiteral("[%1] 本地已有 %2 字节，文件共 %3 字节").arg(getTAG()).arg(cumulationSize_).arg(fileSize_));
    outputStream_.setFileName(savedFilePath_);
}

void BigFileDownloadTask::start()
{
    if (const auto d = delegate_.lock())
        d->onDownloadTaskPreExecute(this);
    if (savedFilePath_.isNull()) {
        reportLater(false, QStringLiteral("unusable file name"));
        return;
    }
    if (fileURL_.isEmpty()) {
        reportLater(false, QStringLiteral("no download URL"));
        return;
    }
    // The client is made here, not with the task: a task only prepared never
    // loads the network library.
    if (!downloadSession_)
        downloadSession_ = std::make_unique<net::AccessManager>();
    downloadTask_ = downloadSession_->get(request_);
    net::Reply* reply = downloadTask_;
    QObject::connect(reply, &net::Reply::metaDataChanged, reply, [this] { checkResponse(); });
    QObject::connect(reply, &net::Reply::readyRead, reply, [this] { onData(); });
    QObject::connect(reply, &net::Reply::finished, reply, [this] { onFinished(); });
}

bool BigFileDownloadTask::checkResponse()
{
    if (responseChecked_ || !downloadTask_)
        return ownError_.isNull();
    const int status = downloadTask_->httpStatus();
    if (status == 0)
        return true; // nothing to judge yet
    responseChecked_ = true;
    Log::info(QStringLiteral("[%1] 响应状态 %2，Content-Range：%3")
            .arg(getTAG())
            .arg(status)
            .arg(QString::fromLatin1(downloadTask_->rawHeader("Content-Range"))));
    bool ok = status == 206 || (status == 200 && heldAtStart_ == 0);
    if (ok && status == 206) {
        // The reply must continue exactly where the file on the device ends.
        static const QRegularExpression re(QStringLiteral("^bytes\\s+(\\d+)-"));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(downloadTask_->rawHeader("Content-Range")));
        ok = m.hasMatch() && m.captured(1).toLongLong() == heldAtStart_;
    }
    if (!ok) {
        ownError_
            = QStringLiteral("unexpected reply (HTTP %1) for a download from byte %2").arg(status).arg(heldAtStart_);
        downloadTask_->abort();
        return false;
    }
    return true;
}

void BigFileDownloadTask::onData()
{
    if (!downloadTask_ || !checkResponse() || !ownError_.isNull())
        return;
    const QByteArray bytes = downloadTask_->readAll();
    if (bytes.isEmpty())
        return;
    if (cumulationSize_ + bytes.size() > fileSize_) {
        Log::warn(QStringLiteral("[%1] 收到的数据超过了文件大小（服务端数据有误？）").arg(getTAG()));
        ownError_ = QStringLiteral("the server sent more than the file's size");
        deleteOnEnd_ = true;
        downloadTask_->abort();
        return;
    }
    if (!outputStream_.isOpen() && !outputStream_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        ownError_ = QStringLiteral("cannot write %1").arg(savedFilePath_);
        downloadTask_->abort();
        return;
    }
    if (outputStream_.write(bytes) != bytes.size()) {
        ownError_ = QStringLiteral("cannot write %1").arg(savedFilePath_);
        downloadTask_->abort();
        return;
    }
    outputStream_.flush();
    cumulationSize_ += bytes.size();
    if (const auto d = delegate_.lock())
        d->onDownloadTaskProgressUpdate(
            this, fileSize_ > 0 ? float(double(cumulationSize_) / double(fileSize_)) : 0.0f);
}

void BigFileDownloadTask::verifyWholeFile()
{
    if (cumulationSize_ != fileSize_) {
        finish(QStringLiteral("the download ended at %1 of %2 bytes").arg(cumulationSize_).arg(fileSize_));
        return;
    }
    if (fileMd5_.isEmpty()) {
        finish({});
        return;
    }
    // The whole file is read for its MD5 in the background; the task stays
    // alive until the verdict, which a cancel meanwhile turns into "cancelled".
    std::shared_ptr<BigFileDownloadTask> self = shared_from_this();
    FileWork::run([path = savedFilePath_] { return FileTool::getFileMD5WithPath(path); },
        [self](const QString& md5) {
            if (self->cancelled_)
                self->finish(QStringLiteral("cancelled"));
            else if (md5.compare(self->fileMd5_, Qt::CaseInsensitive) != 0) {
                self->deleteOnEnd_ = true;
                self->finish(QStringLiteral("the downloaded file does not match its MD5"));
            } else
                self->finish({});
        });
}

void BigFileDownloadTask::onFinished()
{
    net::Reply* reply = downloadTask_;
    if (!reply)
        return;
    if (ownError_.isNull() && !cancelled_ && reply->error() == net::Reply::NoError)
        onData(); // whatever is still buffered
    outputStream_.close();
    QString error;
    if (cancelled_)
        error = QStringLiteral("cancelled");
    else if (!ownError_.isNull())
        error = ownError_;
    else if (reply->error() != net::Reply::NoError)
        error = reply->errorString();
    else if (!responseChecked_ && !checkResponse())
        error = ownError_;
    reply->deleteLater();
    downloadTask_ = nullptr;
    if (error.isNull())
        verifyWholeFile();
    else
        finish(error);
}

void BigFileDownloadTask::finish(const QString& error)
{
    Log::info(QStringLiteral("[%1] 下载结束：%2").arg(getTAG(), error.isNull() ? QStringLiteral("成功") : error));
    if (!error.isNull()) {
        Log::error(QStringLiteral("[%1] 下载出错：%2，URL：%3").arg(getTAG(), error, fileURL_));
        if (deleteOnEnd_) {
            FileTool::removeFile(savedFilePath_);
            cumulationSize_ = 0;
        }
    }
    reportLater(error.isNull(), error.isNull() ? savedFilePath_ : error);
}

void BigFileDownloadTask::reportLater(bool ok, const QString& text)
{
    // Later, on the main queue: a report never reaches the owner in the middle
    // of its own call (a cancel inside a pause, say).
    std::shared_ptr<BigFileDownloadTask> self = shared_from_this();
    DispatchQueue::main().async([self, ok, text] {
        self->complete_ = true;
        self->downloadSession_.reset();
        const auto d = self->delegate_.lock();
        if (!d)
            return;
        if (ok)
            d->onDownloadTaskExecuteComplete_onSucess(self.get(), text);
        else
            d->onDownloadTaskExecuteComplete_onException(self.get(), text);
    });
}

void BigFileDownloadTask::cancel()
{
    cancelled_ = true;
    if (downloadTask_)
        downloadTask_->abort();
    outputStream_.close();
}

void BigFileDownloadTask::forceComplete()
{
    if (savedFilePath_.isNull())
        return;
    verifyWholeFile();
}
