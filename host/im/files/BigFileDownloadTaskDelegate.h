#pragma once
// What a big-file download reports, on the main thread, in this order. Each
// report names its task, so that the owner can tell a task it has replaced.
#include <QString>

class BigFileDownloadTask;

class BigFileDownloadTaskDelegate {
public:
    virtual ~BigFileDownloadTaskDelegate() = default;

    virtual void onDownloadTaskPreExecute(BigFileDownloadTask* task) = 0;
    // Fraction of the whole file on the device, 0 to 1.
    virtual void onDownloadTaskProgressUpdate(BigFileDownloadTask* task, float progress) = 0;
    virtual void onDownloadTaskExecuteComplete_onException(BigFileDownloadTask* task, const QString& error) = 0;
    virtual void onDownloadTaskExecuteComplete_onSucess(BigFileDownloadTask* task, const QString& savedPath) = 0;
};
