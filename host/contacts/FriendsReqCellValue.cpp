#include "contacts/FriendsReqCellValue.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"

FriendsReqCellValue FriendsReqCellValue::fromRequest(
    std::shared_ptr<UserEntity> requester, const QDateTime& date, bool unread)
{
    FriendsReqCellValue value;
    value.content = contentOf(requester ? requester->ex1() : QString());
    value.date = date;
    value.unread = unread;
    value.userInfo = std::move(requester);
    return value;
}

QString FriendsReqCellValue::contentOf(const QString& note)
{
    return BasicTool::trim(note).isEmpty()
        ? LanguageManager::sharedManager().localizedString(QStringLiteral("friend_req_default_note"))
        : note;
}
