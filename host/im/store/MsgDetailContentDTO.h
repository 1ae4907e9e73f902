#pragma once
// One message that matches a local text search within one chat.
#include "im/store/MsgSummaryContentDTO.h"

class MsgDetailContentDTO : public MsgSummaryContentDTO {
public:
    QString senderId;
    QString senderDisplayName;
};
