#include "im/base/UserEntity.h"

#include "im/base/IMClientHooks.h"
#include "im/base/TimeTool.h"

void UserEntity::updateLiveStatus(int status)
{
    liveStatus_ = status;
    if (const ObserverCallback observer = IMClientHooks::liveStatusObserver()) {
        const QVariantList args { nickname_.isNull() ? QString(QLatin1String("")) : nickname_, QString::number(status),
            user_uid_.isNull() ? QString(QLatin1String("")) : user_uid_ };
        observer(QVariant(), args);
    }
}

QString UserEntity::getNickNameWithRemark() const
{
    if (!friendRemark_.trimmed().isEmpty())
        return friendRemark_;
    return nickname_;
}

std::shared_ptr<UserEntity> UserEntity::clone() const
{
    return std::make_shared<UserEntity>(*this);
}

QString UserEntity::getLatestLoginTimeStr() const
{
    if (latest_login_time_.isEmpty())
        return {};
    return TimeTool::convertJavaTimestampToiOSTimeStr(latest_login_time_, QStringLiteral("yyyy-MM-dd HH:mm"));
}

const QList<RecordField<UserEntity>>& UserEntity::recordFields()
{
    static const QList<RecordField<UserEntity>> fields {
        { "user_uid", &UserEntity::user_uid_ },
        { "user_mail", &UserEntity::user_mail_ },
        { "nickname", &UserEntity::nickname_ },
        { "user_sex", &UserEntity::user_sex_ },
        { "userAvatarFileName", &UserEntity::userAvatarFileName_ },
        { "whatsUp", &UserEntity::whatsUp_ },
        { "userDesc", &UserEntity::userDesc_ },
        { "maxFriend", &UserEntity::maxFriend_ },
        { "userType", &UserEntity::userType_ },
        { "register_time", &UserEntity::register_time_ },
        { "latest_login_time", &UserEntity::latest_login_time_ },
        { "liveStatus", &UserEntity::liveStatus_ },
        { "token", &UserEntity::token_ },
        { "friendRemark", &UserEntity::friendRemark_ },
        { "friendMobileNum", &UserEntity::friendMobileNum_ },
        { "friendMoreDesc", &UserEntity::friendMoreDesc_ },
        { "friendPicFileName", &UserEntity::friendPicFileName_ },
        { "userPsw", &UserEntity::userPsw_ },
        { "phoneNum", &UserEntity::phoneNum_ },
        { "ex1", &UserEntity::ex1_ },
        { "ex10", &UserEntity::ex10_ },
        { "ex11", &UserEntity::ex11_ },
        { "ex12", &UserEntity::ex12_ },
        { "ex13", &UserEntity::ex13_ },
        { "ex14", &UserEntity::ex14_ },
        { "ex15", &UserEntity::ex15_ },
    };
    return fields;
}
