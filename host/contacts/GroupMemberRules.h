#pragma once
// The decisions of the group member screen, without widgets, for its four
// tasks: create a group (0), view or remove members (1), invite friends (2)
// and choose a new owner (3). Texts are catalogue keys.
#include <QString>

class GroupMemberRules {
public:
    enum UsedFor { kCreate = 0, kViewMembers = 1, kInvite = 2, kTransfer = 3 };
    enum class Check { None, On, Off, Disabled };

    static QString titleKey(int usedFor, bool isOwner);
    // A member who does not own the group only looks: no check boxes, no button.
    static bool showCheckBox(int usedFor, bool isOwner) { return !(usedFor == kViewMembers && !isOwner); }
    static bool showsOkButton(int usedFor, bool isOwner) { return showCheckBox(usedFor, isOwner); }
    static bool singleSelection(int usedFor) { return usedFor == kTransfer; }
    // The owner removing members keeps his own row out of the choice.
    static bool isGroupOwnerCanNotDeleteHimself(int usedFor, bool isOwner, bool isMyself)
    {
        return usedFor == kViewMembers && isOwner && isMyself;
    }
    static Check checkOf(bool showCheckBox, bool ownerOwnRow, bool selected, bool editable);
    // Ids show, and avatars open profiles, when the group allows adding
    // friends or the viewer owns it.
    static bool showsIds(bool noAddFriend, bool isOwner) { return !noAddFriend || isOwner; }
    // The confirm button's title for n selected rows; enabled exactly when n >= 1.
    static QString okButtonTitle(int usedFor, bool isOwner, int selectedCount);
    // The stored member count after a change of delta (absent or empty counts
    // as 1; a result below 2 becomes 1), as decimal text.
    static QString memberCountAfter(const QString& stored, int delta);
    // The catalogue key of the answer to a transfer, empty for success ("1").
    static QString transferReplyKey(bool success, const QString& returnValue);
};
