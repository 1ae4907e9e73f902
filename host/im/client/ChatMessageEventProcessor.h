#pragma once
// The group cases of the incoming dispatch: group chat messages, notices and
// system commands. Main thread.
#include <QString>

class ChatMessageEventProcessor {
public:
    static void processMT45_OF_GROUP_CHAT_MSG_SERVER_TO_B(const QString& fp, const QString& msg);
    static void processMT46_OF_GROUP_SYSCMD_MYSELF_BE_INVITE_FROM_SERVER(const QString& msg);
    static void processMT47_OF_GROUP_SYSCMD_COMMON_INFO_FROM_SERVER(const QString& userId, const QString& msg);
    static void processMT48_OF_GROUP_SYSCMD_DISMISSED_FROM_SERVER(const QString& userId, const QString& msg);
    static void processMT49_OF_GROUP_SYSCMD_YOU_BE_KICKOUT_FROM_SERVER(const QString& userId, const QString& msg);
    static void processMT50_OF_GROUP_SYSCMD_SOMEONEB_REMOVED_FROM_SERVER(const QString& userId, const QString& msg);
    static void processMT51_OF_GROUP_SYSCMD_GROUP_NAME_CHANGED_FROM_SERVER(const QString& msg);

private:
    // 47 to 50: store the notice in a known group; false when the group is unknown.
    static bool addNotice(int typeu, const QString& userId, const QString& msg, QString* gid);
    // A notice that the group is gone for this user: its line, then the group leaves the list.
    static void addNoticeAndDropGroup(int typeu, const QString& userId, const QString& msg);
};
