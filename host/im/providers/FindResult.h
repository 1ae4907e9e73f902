#pragma once
// A message found in a chat's list, with its position there.
#include "im/store/CVXMessage.h"

struct FindResult {
    CVXMessage::Ptr message;
    int index = -1;
};
