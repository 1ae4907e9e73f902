#pragma once
// The decisions of the group field editing screen, without widgets: which
// field a change type edits, who may save it, when a save is needed, what the
// server's answer to a notice save means, and the text that announces a new
// notice to the group.
#include <QString>

class GroupInfoEditRules {
public:
    enum ChangeType { kGroupName = 0, kNicknameInGroup = 1, kNotice = 2 };
    enum class NoticeReply { Failed, NotOwner, Saved, Other };

    static constexpr int kNoticeLimit = 500;
    static constexpr int kAnnouncedNoticeLength = 450;
    // The announcement mentions everybody through this single uid.
    static inline const QString kMentionAll = QStringLiteral("0");

    // The catalogue key of the screen's title.
    static QString titleKey(int changeType);
    // The nickname in the group is every member's own; name and notice are the owner's.
    static bool canSave(int changeType, bool isOwner) { return changeType == kNicknameInGroup || isOwner; }
    // Nothing is sent for a value that is stored, not empty and unchanged.
    static bool unchanged(const QString& stored, const QString& newValue)
    {
        return !stored.isEmpty() && stored == newValue;
    }
    static NoticeReply noticeReply(bool success, const QString& returnValue);
    // announcementFormat holds one %1 for the notice, which is cut to its
    // first 450 units (never inside a surrogate pair).
    static QString announcement(const QString& announcementFormat, const QString& notice);
};
