#pragma once
// The decisions of the native group information screens, apart from their
// widgets: what the member grid holds, the more/collapse button, the title,
// the texts of labels, and how the server's answers to dismiss and quit read.
#include <QString>

class GroupEntity;
class GroupMemberEntity;

struct GroupInfoRules {
    // A collapsed grid shows at most this many members (three rows of five
    // with the invite cell).
    static constexpr int kCollapsedMembers = 14;
    static constexpr int kColumns = 5;
    static constexpr int kCellHeight = 76;
    static constexpr int kMinGridHeight = 80;

    // The member count the record states ("g_member_count" as an integer; 0
    // when absent or not a number).
    static int expectedMemberCount(const GroupEntity& group);
    // Members shown of n loaded; the invite cell always follows them.
    static int visibleMembers(int loaded, bool expanded);
    static int gridHeight(int cells, int gridWidth);
    static int cellWidth(int gridWidth) { return (gridWidth - 32) / kColumns; }

    struct LoadMore {
        bool hidden = true;
        QString title;
    };
    static LoadMore loadMoreButton(int loaded, int expected, bool expanded);
    // "群聊信息(n)", with the expected count while nothing is loaded.
    static QString titleWithMemberCount(int loaded, int expected);

    // In-group nickname, else profile nickname, else empty.
    static QString memberName(const GroupMemberEntity& member);
    static bool isNoticeEmpty(const QString& notice);

    // What an answer to dismiss or quit means. Version 1 tells a failed
    // request and a refusal apart; version 2 has one failure text.
    enum class Version { First, Second };
    struct Answer {
        bool done = false;
        QString text; // the toast on success, else the alert
    };
    static Answer dismissAnswer(Version version, bool success, const QString& returnValue);
    static Answer quitAnswer(Version version, bool success, const QString& returnValue);
};
