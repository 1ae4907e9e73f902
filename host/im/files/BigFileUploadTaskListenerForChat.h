#pragma once
// Turns a big file's upload reports into the send states of its chat message
// and, once the file is on the server, calls the success observer (which sends
// the message). Main thread.
#include "im/base/ObserverCallback.h"
#include "im/files/BigFileUploadTaskDelegate.h"
#include "im/store/CVXMessage.h"

#include <memory>

class BigFileUploadTaskListenerForChat : public BigFileUploadTaskDelegate {
public:
    explicit BigFileUploadTaskListenerForChat(std::shared_ptr<CVXMessage> entityInChatListView);

    void setFileUploadedSucessObserver(ObserverCallback observer) { mFileUploadedSucessObserver = std::move(observer); }
    ObserverCallback getFileUploadedSucessObserver() const { return mFileUploadedSucessObserver; }
    std::shared_ptr<CVXMessage> entityInChatListView() const { return entityInChatListView_; }

    void onUploading(const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int percent,
        int chunk, int chunks) override;
    void onUploadSuccess(
        const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int chunk, int chunks) override;
    void onError(const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int errorCode, int chunk,
        int chunks) override;
    void onPause(
        const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int chunck, int chuncks) override;

protected:
    virtual QString logTag() const;

private:
    void notificateStatusChangedObserver(const QString& fileName, const QString& fileMd5, const QString& fileFullPath);

    std::shared_ptr<CVXMessage> entityInChatListView_;
    ObserverCallback mFileUploadedSucessObserver;
};
