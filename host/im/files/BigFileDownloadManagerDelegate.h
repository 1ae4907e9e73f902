#pragma once
// What the file viewer hears of the big-file download it shows. Main thread.
#include <QString>

class BigFileDownloadManagerDelegate {
public:
    virtual ~BigFileDownloadManagerDelegate() = default;

    virtual void onPreExecute(const QString& fileMd5) = 0;
    virtual void onProgressUpdate(const QString& fileMd5, float progress) = 0;
    virtual void onPostExecute_onException(const QString& fileMd5, const QString& error) = 0;
    virtual void onPostExecute_onSucess(const QString& fileMd5, const QString& savedPath) = 0;
    virtual void onCancel(const QString& fileMd5) = 0;
    virtual void onPause(const QString& fileMd5) = 0;
};
