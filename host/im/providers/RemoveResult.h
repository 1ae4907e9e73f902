#pragma once
// What removing one message from a chat's list did, and its neighbours, so
// that the caller can refresh the recent-chat preview.
#include "im/store/CVXMessage.h"
#include "os/Log.h"

struct RemoveResult {
    RemoveResult() { Log::debug(QStringLiteral("RemoveResult已经init了！")); }

    bool deletedSucess = false;
    CVXMessage::Ptr deletedMessage;
    // Only when the removed message was the last of the list and not the only one.
    CVXMessage::Ptr previousDeletedMessage;
    // Only when the removed message was not the last.
    CVXMessage::Ptr behindDeletedMessage;
    bool last = false;
};
