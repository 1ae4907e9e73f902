#include "im/client/UserRegisterDTO.h"

const QList<RecordField<UserRegisterDTO>>& UserRegisterDTO::recordFields()
{
    static const QList<RecordField<UserRegisterDTO>> fields {
        { "neadPhone", &UserRegisterDTO::neadPhone_ },
        { "phoneNum", &UserRegisterDTO::phoneNum_ },
        { "phoneSms", &UserRegisterDTO::phoneSms_ },
        { "user_uid", &UserRegisterDTO::user_uid_ },
        { "user_mail", &UserRegisterDTO::user_mail_ },
        { "nickname", &UserRegisterDTO::nickname_ },
        { "user_psw", &UserRegisterDTO::user_psw_ },
        { "user_sex", &UserRegisterDTO::user_sex_ },
    };
    return fields;
}
