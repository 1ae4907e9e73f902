#include "contacts/UserEditRules.h"

#include "im/base/BasicTool.h"

QString UserEditRules::titleKey(int changeType)
{
    switch (changeType) {
    case kPassword:
        return QStringLiteral("user_edit_password_title");
    case kNickname:
        return QStringLiteral("user_edit_nickname_title");
    case kSex:
        return QStringLiteral("user_edit_sex_title");
    case kWhatsUp:
        return QStringLiteral("user_edit_whatsup_title");
    default:
        return QStringLiteral("user_edit_caption_title");
    }
}

QString UserEditRules::checkPasswordValide(const QString& oldPsw, const QString& newPsw, const QString& confirmPsw)
{
    if (BasicTool::isStringEmpty(oldPsw))
        return QStringLiteral("user_edit_old_password_empty");
    if (BasicTool::isStringEmpty(newPsw))
        return QStringLiteral("user_edit_new_password_empty");
    if (BasicTool::isStringEmpty(confirmPsw))
        return QStringLiteral("user_edit_confirm_password_empty");
    if (newPsw != confirmPsw)
        return QStringLiteral("user_edit_password_mismatch");
    if (newPsw.size() < kMinPasswordLength)
        return QStringLiteral("user_edit_password_too_short");
    if (newPsw == oldPsw)
        return QStringLiteral("user_edit_password_same");
    return {};
}

QString UserEditRules::passwordReplyKey(bool success, const QString& returnValue)
{
    if (!success)
        return QStringLiteral("general_save_failed_network");
    if (returnValue == QStringLiteral("1"))
        return {};
    if (returnValue == QStringLiteral("2"))
        return QStringLiteral("user_edit_old_password_wrong");
    return QStringLiteral("user_edit_password_failed");
}
