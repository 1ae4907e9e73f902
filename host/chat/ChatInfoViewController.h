#pragma once
// The stored history of one chat: clearing it (the in-memory list, the stored
// messages and the recent-chat entry's preview) and searching it in the
// native search screen. Nothing opens the native chat-info screen itself, so
// only these two operations are here. Main thread.
#include "app/LanguageManager.h"

#include <QString>
#include <functional>

class NavigationController;
class QWidget;

class ChatInfoViewController {
public:
    static QString kWorking()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_working"));
    }
    static QString kCleared()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_cleared"));
    }
    static QString kFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_clear_failed"));
    }

    // alarmType: 4 friend, 8 stranger, 10 group; dataId: the peer uid or the
    // gid. viewForHud (may be null) shows the progress and the result toast.
    // Returns at once; done (when given) hears whether the history was cleared.
    static void clearHistory(
        int alarmType, const QString& dataId, QWidget* viewForHud, std::function<void(bool cleared)> done = {});
    // searchChatType: 0 one-to-one, 1 group.
    static void searhHistory(NavigationController* nav, int searchChatType, const QString& dataId);
};
