#pragma once
// The decisions of the find-friend screens, without widgets: what a precise
// search text is, and the hint of the friend limit.
#include <QString>

class FindFriendRules {
public:
    enum class Query { Empty, Uid, Mail, Invalid };
    // The text trimmed: digits only is an id, a valid address a mail.
    static Query classify(const QString& text);
    // The friend limit the hint names: the user's own, else 200.
    static QString maxFriendText(const QString& maxFriend)
    {
        return maxFriend.trimmed().isEmpty() ? QStringLiteral("200") : maxFriend.trimmed();
    }
};
