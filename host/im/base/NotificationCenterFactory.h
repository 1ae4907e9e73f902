#pragma once
// The app-internal broadcast notifications, over the process-wide
// NotificationCenter. Per notification: _ADD registers a handler for an
// observer object (from any sender), _REMOVE drops that observer's
// registration, _POST posts. Delivery is synchronous on the posting thread.
// The posted object travels in the notification's user info under "object";
// postedObject() reads it.
#include "im/base/RevokeCMDRecievedDTO.h"
#include "im/base/UserEntity.h"
#include "os/NotificationCenter.h"

#include <QVariant>
#include <memory>

#define TOLVANA_NC_ADD_REMOVE(stem)                                                                                    \
    static void stem##_ADD(const void* observer, NotificationCenter::Handler handler);                                 \
    static void stem##_REMOVE(const void* observer);

class NotificationCenterFactory {
public:
    static QVariant postedObject(const Notification& notification);

    TOLVANA_NC_ADD_REMOVE(refreshMainPageTotalUnread)
    static void refreshMainPageTotalUnread_POST();

    TOLVANA_NC_ADD_REMOVE(registerSucessBack)
    static void registerSucessBack_POST(const QVariant& data);

    TOLVANA_NC_ADD_REMOVE(processCompleteFriendReq)
    // Posts {"uid": uid, "msgType": 1}.
    static void processCompleteFriendReq_POST(const QString& uid);

    TOLVANA_NC_ADD_REMOVE(resetGroupAvatarCache)
    static void resetGroupAvatarCache_POST(const QString& gid);

    TOLVANA_NC_ADD_REMOVE(quitOrDismissGroupComplete)
    static void quitOrDismissGroupComplete_POST();

    TOLVANA_NC_ADD_REMOVE(blockUserComplete)
    static void blockUserComplete_POST(const QString& uid);

    TOLVANA_NC_ADD_REMOVE(shortVideoRecordComplete)
    // The recorder's record of the recording, as a QVariant.
    static void shortVideoRecordComplete_POST(const QVariant& record);

    TOLVANA_NC_ADD_REMOVE(revokeCMDRecieved)
    // Posts a RevokeCMDRecievedDTO.
    static void revokeCMDRecieved_POST(const QString& fpForRevokeCMD, const QString& fpForRMessage);

    TOLVANA_NC_ADD_REMOVE(friendRemarkChanged)
    // Posts the friend's record (std::shared_ptr<UserEntity>).
    static void friendRemarkChanged_POST(const std::shared_ptr<UserEntity>& user);

    TOLVANA_NC_ADD_REMOVE(groupNameChanged)
    // Posts {"gid": gid, "newGroupName": name}.
    static void groupNameChanged_POST(const QString& gid, const QString& newGroupName);

    TOLVANA_NC_ADD_REMOVE(groupNoticeArrived)
    // The server told the members of a group of a change (someone joined or
    // left, a new owner): posts the gid.
    static void groupNoticeArrived_POST(const QString& gid);
};

#undef TOLVANA_NC_ADD_REMOVE
