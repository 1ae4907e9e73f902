#include "im/client/LoginInfo2.h"

const QList<RecordField<LoginInfo2>>& LoginInfo2::recordFields()
{
    static const QList<RecordField<LoginInfo2>> fields {
        { "appKey", &LoginInfo2::appKey_ },
        { "clientVersion", &LoginInfo2::clientVersion_ },
        { "loginType", &LoginInfo2::loginType_ },
        { "loginName", &LoginInfo2::loginName_ },
        { "loginPsw", &LoginInfo2::loginPsw_ },
        { "loginPswCrypt", &LoginInfo2::loginPswCrypt_ },
        { "deviceInfo", &LoginInfo2::deviceInfo_ },
        { "osType", &LoginInfo2::osType_ },
        { "deviceID", &LoginInfo2::deviceID_ },
    };
    return fields;
}
