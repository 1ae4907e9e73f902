#pragma once
// The decisions of the native friend information screen, without widgets:
// the remark block's layout, which times a viewer may see, and the lines
// shown for empty texts. Texts are catalogue keys or the user's own texts.
#include <QString>

class UserEntity;

class FriendInfoRules {
public:
    struct RemarkLayout {
        int nicknameTopGap = 28; // of the display name
        int originalNicknameHeight = 0; // the "昵称：" line under it
        int mobileHeight = 0;
        int moreDescHeight = 0;
        int blockHeight = 0; // the whole remark block; 0 for a non-friend
    };
    static RemarkLayout remarkLayout(bool isFriend, const UserEntity& remark);
    // Registration and last login show to friends and to system accounts.
    static bool timesVisible(bool isFriend, bool viewerIsSystemAccount) { return isFriend || viewerIsSystemAccount; }
    // The last login as shown ("从未登陆" when there is none).
    static QString latestLoginLine(const UserEntity& user);
    static QString whatsUpLine(const QString& whatsUp);
    static QString captionLine(const QString& userDesc);
    // At most four photo previews are shown.
    static constexpr int kMaxPreviews = 4;
};
