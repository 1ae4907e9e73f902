#pragma once
// The rule for sending a friend request, shared by every place that sends one:
// never to oneself, never to a friend, within the friend limit (0 or less: no
// limit), then the request goes out as an IM command. A refusal is shown as
// an alert and reported to refused with its text; complete runs only when the
// request went out. Main thread.
#include <QString>
#include <functional>

class QWidget;

class FriendReqSendViewController {
public:
    static void sendAddFriendRequest(const QString& uid, const QString& nickname, int maxFriend, const QString& say,
        QWidget* view, std::function<void()> complete, std::function<void(const QString& reason)> refused = {});
};
