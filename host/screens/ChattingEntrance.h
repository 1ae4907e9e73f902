#pragma once
// The two ways into a chat that the Messages tab and the search results share:
// a one-to-one chat (friend or stranger by the roster) and a group chat (only
// for a group the groups list knows). The Messages tab offers them under its
// own names; they live here so the search sections below it can reach them.
#include <QString>
#include <memory>

class GroupEntity;
class NavigationController;

class ChattingEntrance {
public:
    // The friend chat when the uid is in the roster, else the stranger chat;
    // nothing without a uid.
    static void gotoSingleChattingViewController(
        NavigationController* nav, const QString& uid, const QString& nickname, const QString& highlight);
    // Looks the group up when no record is given; nothing without an id and a name.
    static void gotoGroupChattingViewController(NavigationController* nav, const QString& gid,
        const std::shared_ptr<GroupEntity>& group, const QString& highlight);
};
