#pragma once
// Pulls the chat messages that arrived while the user was offline and stores
// them through the data helpers (no sound, no notification). Main thread.
#include <QString>

class QWidget;

class QueryOfflineChatMsgAsync {
public:
    // friendUid: only that sender's messages (empty: all). hudParentView: the
    // failure toast is shown only when a view is given.
    static void doIt(const QString& friendUid, QWidget* hudParentView);
};
