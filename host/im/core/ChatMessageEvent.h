#pragma once
// Application data and server errors from the IM core, called on the main thread.
#include <QString>

class ChatMessageEvent {
public:
    virtual ~ChatMessageEvent() = default;
    virtual void onRecieveMessage(const QString& fingerPrint, const QString& userId, const QString& content, int typeu)
        = 0;
    virtual void onErrorResponse(int errorCode, const QString& errorMsg) = 0;
};
