#pragma once
// The short-video twin of BigFileUploadTaskListenerForChat. Main thread.
#include "im/files/BigFileUploadTaskListenerForChat.h"

class ShortVideoUploadTaskListenerForChat : public BigFileUploadTaskListenerForChat {
public:
    using BigFileUploadTaskListenerForChat::BigFileUploadTaskListenerForChat;

protected:
    QString logTag() const override;
};
