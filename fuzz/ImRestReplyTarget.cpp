// Replies of the IM server's REST endpoint: the envelope, then its value read
// as the records the calls expect.
#include "FuzzTargets.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/rest/DataFromServer.h"
#include "im/rest/HttpRestParsing.h"

namespace fuzztargets {

int imRestReply(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto reply = DataFromServer::fromBody(body);
    if (!reply)
        return 0;
    const QString& value = reply->returnValue();
    restparsing::parseRecords<UserEntity>(value);
    restparsing::parseRecords<GroupEntity>(value);
    restparsing::parseRecords<GroupMemberEntity>(value);
    restparsing::parseRecords<AlarmDto>(value);
    ORUToolKits::fromJSON<UserEntity>(value);
    ORUToolKits::fromJSON<GroupEntity>(value);
    return 0;
}

} // namespace fuzztargets
