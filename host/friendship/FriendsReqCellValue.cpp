#include "friendship/FriendsReqCellValue.h"

#include "app/LanguageManager.h"

FriendsReqCellValue FriendsReqCellValue::fromRequest(
    std::shared_ptr<UserEntity> requester, const QDateTime& date, bool unread)
{
    FriendsReqCellValue value;
    const QString note = requester ? requester->ex1() : QString();
    value.content = note.isEmpty()
        ? LanguageManager::sharedManager().localizedString(QStringLiteral("friend_req_default_note"))
        : note;
    value.date = date;
    value.unread = unread;
    value.userInfo = std::move(requester);
    return value;
}
