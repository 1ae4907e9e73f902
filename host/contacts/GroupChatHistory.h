#pragma once
// Searching and clearing the stored history of one group chat, as the native
// group information screens offer it. Main thread only.
#include <QString>

class NavigationController;
class QWidget;

class GroupChatHistory {
public:
    // Pushes the message search limited to the chat (chat type 0 one-to-one,
    // 1 group), with every result shown.
    static void searhHistory(NavigationController* nav, int searchResultChatType, const QString& dataId);
    // Deletes the chat's messages (in memory and stored), blanks the chat's
    // recent-chat entry (kept in place with its count) and shows "清空成功"
    // over the view (none: no indicator and no toast).
    static void clearHistory(int alarmType, const QString& dataId, QWidget* viewForHud);
};
