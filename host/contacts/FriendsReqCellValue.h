#pragma once
// One row of the friend-request list: who asks, with the note they wrote, when,
// and whether the request is newer than the last one the user has seen. The
// list keeps one per request and hands it to its rows under kRole.
#include "im/base/UserEntity.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <Qt>
#include <memory>

struct FriendsReqCellValue {
    // The item-data role under which a list model gives a row its value.
    static constexpr int kRole = Qt::UserRole + 47;

    // The row of a request: the requester's note (its ex1), or the default
    // "wants to be your friend" text when the note is empty.
    static FriendsReqCellValue fromRequest(std::shared_ptr<UserEntity> requester, const QDateTime& date, bool unread);
    // The shown text of a note: the note, or the default text when it is blank.
    static QString contentOf(const QString& note);

    QString content; // the note; the list puts its default text in for an empty one
    QDateTime date;
    bool unread = true;
    std::shared_ptr<UserEntity> userInfo; // the requester
};

Q_DECLARE_METATYPE(FriendsReqCellValue)
