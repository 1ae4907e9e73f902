#include "im/files/BigFileUploadTaskListenerForChat.h"

#include "im/files/BigFileUploadManager.h"
#include "im/store/CVXMessage.h"
#include "os/Log.h"

#include <QStringList>

BigFileUploadTaskListenerForChat::BigFileUploadTaskListenerForChat(std::shared_ptr<CVXMessage> entityInChatListView)
    : entityInChatListView_(std::move(entityInChatListView))
{
}

QString BigFileUploadTaskListenerForChat::logTag() const
{
    return QStringLiteral("【大文件上传】");
}

void BigFileUploadTaskListenerForChat::onUploading(
    const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int percent, int chunk, int chunks)
{
    Log::debug(QStringLiteral("%1%2 上传中 %3%（%4/%5）").arg(logTag(), fileName).arg(percent).arg(chunk).arg(chunks));
    if (entityInChatListView_) {
        entityInChatListView_->sendStatusSecondary = 2;
        entityInChatListView_->sendStatusSecondaryProgress = percent;
    }
    notificateStatusChangedObserver(fileName, fileMd5, fileFullPath);
}

void BigFileUploadTaskListenerForChat::onUploadSuccess(
    const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int, int)
{
    Log::info(QStringLiteral("%1%2 上传完成").arg(logTag(), fileName));
    if (entityInChatListView_) {
        entityInChatListView_->sendStatusSecondary = 3;
        entityInChatListView_->sendStatusSecondaryProgress = 100;
    }
    notificateStatusChangedObserver(fileName, fileMd5, fileFullPath);
    if (mFileUploadedSucessObserver)
        mFileUploadedSucessObserver(QVariant(), QVariant());
}

void BigFileUploadTaskListenerForChat::onError(
    const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int errorCode, int chunk, int chunks)
{
    Log::warn(
        QStringLiteral("%1%2 上传失败 code=%3（%4/%5）").arg(logTag(), fileName).arg(errorCode).arg(chunk).arg(chunks));
    if (entityInChatListView_) {
        entityInChatListView_->sendStatusSecondary = 4;
        entityInChatListView_->sendStatus = 2;
    }
    notificateStatusChangedObserver(fileName, fileMd5, fileFullPath);
}

void BigFileUploadTaskListenerForChat::onPause(
    const QString& fileName, const QString&, const QString&, int chunck, int chuncks)
{
    Log::info(QStringLiteral("%1%2 已暂停（%3/%4）").arg(logTag(), fileName).arg(chunck).arg(chuncks));
}

void BigFileUploadTaskListenerForChat::notificateStatusChangedObserver(
    const QString& fileName, const QString& fileMd5, const QString& fileFullPath)
{
    if (const ObserverCallback observer = BigFileUploadManager::sharedInstance().getFileStatusChangedObserver())
        observer(QVariant(), QVariant(QStringList { fileName, fileMd5, fileFullPath }));
}
