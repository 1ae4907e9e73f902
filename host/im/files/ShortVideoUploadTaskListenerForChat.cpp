#include "im/files/ShortVideoUploadTaskListenerForChat.h"

QString ShortVideoUploadTaskListenerForChat::logTag() const
{
    return QStringLiteral("【短视频上传】");
}
