#pragma once
// The IM REST logout form. dontClearDeviceToken "1" keeps the device's push
// token on the server, "0" clears it.
#include "im/base/RecordField.h"

class LogoutInfo {
    TOLVANA_RECORD_PROPERTY(QString, uid, setUid);
    TOLVANA_RECORD_PROPERTY(QString, deviceInfo, setDeviceInfo);
    TOLVANA_RECORD_PROPERTY(QString, osType, setOsType);
    TOLVANA_RECORD_PROPERTY(QString, dontClearDeviceToken, setDontClearDeviceToken);

public:
    static const QList<RecordField<LogoutInfo>>& recordFields();
};
