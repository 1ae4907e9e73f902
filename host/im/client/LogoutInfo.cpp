#include "im/client/LogoutInfo.h"

const QList<RecordField<LogoutInfo>>& LogoutInfo::recordFields()
{
    static const QList<RecordField<LogoutInfo>> fields {
        { "uid", &LogoutInfo::uid_ },
        { "deviceInfo", &LogoutInfo::deviceInfo_ },
        { "osType", &LogoutInfo::osType_ },
        { "dontClearDeviceToken", &LogoutInfo::dontClearDeviceToken_ },
    };
    return fields;
}
