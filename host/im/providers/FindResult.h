#pragma once
// A message found in a chat's list, with its position there.
#include "im/store/CVXMessage.h"
#include "os/Log.h"

struct FindResult {
    explicit FindResult(CVXMessage::Ptr found = nullptr, int at = -1)
        : message(std::move(found))
        , index(at)
    {
        Log::debug(QStringLiteral("FindResult已经init了！"));
    }

    CVXMessage::Ptr message;
    int index = -1;
};
