#pragma once
// What answering a friend request decides, apart from the screen: the friend
// limit the local user has, whether an acceptance may go out, and the texts
// of the answers. Plain values in, values out.
#include <QString>

class FriendReqProcess {
public:
    enum class Accept {
        Send, // the acceptance goes out
        AlreadyFriend, // tell the user, and send all the same
        OverLimit, // tell the user; nothing is sent
    };

    // The local user's friend limit: its text as a number, 1 when absent or empty.
    static int friendLimit(const QString& maxFriend);
    static Accept acceptDecision(bool requesterInRoster, int rosterSize, int limit);

    static QString overLimitText(int limit);
    static QString acceptFailedText(int code);
    static QString rejectFailedText(const QString& nickname, const QString& uid, int code);
    static QString rejectedText(const QString& nickname, const QString& uid);
};
