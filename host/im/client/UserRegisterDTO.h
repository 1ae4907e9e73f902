#pragma once
// The registration form, sent whole as the data of the registration call:
// its field names are the JSON keys; texts without a value are left out.
#include "im/base/RecordField.h"

class UserRegisterDTO {
    TOLVANA_RECORD_PROPERTY(bool, neadPhone, setNeadPhone);
    TOLVANA_RECORD_PROPERTY(QString, phoneNum, setPhoneNum);
    TOLVANA_RECORD_PROPERTY(QString, phoneSms, setPhoneSms);
    TOLVANA_RECORD_PROPERTY(QString, user_uid, setUser_uid);
    TOLVANA_RECORD_PROPERTY(QString, user_mail, setUser_mail);
    TOLVANA_RECORD_PROPERTY(QString, nickname, setNickname);
    TOLVANA_RECORD_PROPERTY(QString, user_psw, setUser_psw); // a secret: never logged
    TOLVANA_RECORD_PROPERTY(QString, user_sex, setUser_sex);

public:
    static const QList<RecordField<UserRegisterDTO>>& recordFields();
};
