#pragma once
// The IM REST login form; its field names are the JSON keys the server reads.
// loginPsw carries a secret: never log it.
#include "im/base/RecordField.h"

class LoginInfo2 {
    TOLVANA_RECORD_PROPERTY(QString, appKey, setAppKey);
    TOLVANA_RECORD_PROPERTY(QString, clientVersion, setClientVersion);
    TOLVANA_RECORD_PROPERTY(QString, loginType, setLoginType);
    TOLVANA_RECORD_PROPERTY(QString, loginName, setLoginName);
    TOLVANA_RECORD_PROPERTY(QString, loginPsw, setLoginPsw);
    TOLVANA_RECORD_PROPERTY(QString, loginPswCrypt, setLoginPswCrypt);
    TOLVANA_RECORD_PROPERTY(QString, deviceInfo, setDeviceInfo);
    TOLVANA_RECORD_PROPERTY(QString, osType, setOsType);
    TOLVANA_RECORD_PROPERTY(QString, deviceID, setDeviceID);

public:
    LoginInfo2() { loginType_ = QStringLiteral("0"); }
    bool isSMSLogin() const { return loginType_ == QLatin1String("1"); }
    static const QList<RecordField<LoginInfo2>>& recordFields();
};
