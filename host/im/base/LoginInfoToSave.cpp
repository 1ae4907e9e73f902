#include "im/base/LoginInfoToSave.h"

#include "im/base/ORUToolKits.h"

std::shared_ptr<LoginInfoToSave> LoginInfoToSave::initWith(
    const QString& loginName, const QString& psw, const QString& pswCrypt)
{
    auto info = std::make_shared<LoginInfoToSave>();
    info->setLoginName(loginName);
    info->setLoginPsw(psw);
    info->setLoginPswCrypt(pswCrypt);
    info->setAutoLogin(true);
    return info;
}

QString LoginInfoToSave::toJSON(const std::shared_ptr<LoginInfoToSave>& info)
{
    return ORUToolKits::toJSON(info);
}

std::shared_ptr<LoginInfoToSave> LoginInfoToSave::fromJSON(const QString& json)
{
    return ORUToolKits::fromJSON<LoginInfoToSave>(json);
}

const QList<RecordField<LoginInfoToSave>>& LoginInfoToSave::recordFields()
{
    static const QList<RecordField<LoginInfoToSave>> fields {
        { "loginName", &LoginInfoToSave::loginName_ },
        { "loginPsw", &LoginInfoToSave::loginPsw_ },
        { "loginPswCrypt", &LoginInfoToSave::loginPswCrypt_ },
        { "autoLogin", &LoginInfoToSave::autoLogin_ },
    };
    return fields;
}
