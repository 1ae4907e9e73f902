#pragma once
// The stored history of one chat: clearing it (the in-memory list, the stored
// messages and the recent-chat entry's preview) and searching it in the
// native search screen. Nothing opens the native chat-info screen itself, so
// only these two operations are here. Main thread.
#include <QString>
#include <functional>

class NavigationController;
class QWidget;

class ChatInfoViewController {
public:
    static inline const QString kWorking = QStringLiteral("处理中，请稍候..");
    static inline const QString kCleared = QStringLiteral("清空成功");
    static inline const QString kFailed = QStringLiteral("清空失败，请稍后再试！");

    // alarmType: 4 friend, 8 stranger, 10 group; dataId: the peer uid or the
    // gid. viewForHud (may be null) shows the progress and the result toast.
    // Returns at once; done (when given) hears whether the history was cleared.
    static void clearHistory(
        int alarmType, const QString& dataId, QWidget* viewForHud, std::function<void(bool cleared)> done = {});
    // searchChatType: 0 one-to-one, 1 group.
    static void searhHistory(NavigationController* nav, int searchChatType, const QString& dataId);
};
