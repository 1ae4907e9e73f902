#pragma once
// The router of the host's native screens: one entry per destination, each
// given the navigation controller to show on; it builds the screen with the
// entry's arguments and pushes it (animated). Screens that other parts of the
// host build are made by the maker their owner installs (setMaker, by class
// name); until one is installed the entry shows a placeholder of that name
// carrying the arguments. Stateless apart from the makers. Main thread only.
#include "im/store/CVXMessage.h"
#include "screens/ChatScreen.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class AlarmDto;
class GroupEntity;
class GroupMemberEntity;
class LocationChooseCompleteDelegate;
class LocationMeta;
class NavigationController;
class SearchableContent;
class UserChooseCompleteDelegate;
class UserEntity;
class ViewController;

// What an entry hands to the maker of its screen: the scalar arguments in the
// entry's order, and the records some entries take.
struct ScreenArguments {
    ScreenArguments(
        QVariantList values = {}, std::shared_ptr<UserEntity> user = {}, std::shared_ptr<GroupEntity> group = {})
        : values(std::move(values))
        , user(std::move(user))
        , group(std::move(group))
    {
    }

    QVariantList values;
    std::shared_ptr<UserEntity> user;
    std::shared_ptr<GroupEntity> group;
};

// The target chooser's opening arguments (its screen keeps them).
struct TargetChooseRequest {
    int supportedTargetSource = 0; // bit set of the offered sources
    std::function<bool(const std::shared_ptr<AlarmDto>&)> latestChattingFilter;
    std::function<bool(const std::shared_ptr<UserEntity>&)> friendFilter;
    std::function<bool(const std::shared_ptr<GroupEntity>&)> groupFilter;
    std::function<bool(const std::shared_ptr<GroupMemberEntity>&)> groupMemberFilter;
    QVariant extraObj;
    QString gid;
    int requestCode = 0;
    UserChooseCompleteDelegate* delegate = nullptr;
};

// What the forward-target screen is opened with: one message, several (the
// ticked ones of multi-select; set even when empty) or a picture file, and the
// caller's blocks, which do the sending for each chosen target. Chat types:
// 0 a user, 2 a group. A forward block tells `sent` once, when its message
// went out to the IM core (true) or was refused or could not be sent (false).
struct ForwardTargetRequest {
    using Sent = std::function<void(bool sent)>;
    using Forward = std::function<void(const std::shared_ptr<CVXMessage>& message, int chatType, const QString& toId,
        const QString& toName, Sent sent)>;
    using Image
        = std::function<void(const QString& fileName, int chatType, const QString& toId, const QString& toName)>;

    std::shared_ptr<CVXMessage> message;
    std::optional<QList<std::shared_ptr<CVXMessage>>> messages;
    QString imageFileName;
    Forward forwardCallback;
    Image imageCallback;
    std::function<void()> multiSelectDoneCallback;
};

class ViewControllerFactory {
public:
    using Maker = std::function<ViewController*(const ScreenArguments&)>;
    // Installs (or, with an empty maker, removes) the maker of a screen class.
    static void setMaker(const QString& screenName, Maker maker);
    static void clearMakers();
    static bool hasMaker(const QString& screenName);
    // Routes the IM flows' screen requests (own profile, friend info, invite,
    // group info) through this router.
    static void installClientUi();

    static void goRegisterViewController(
        NavigationController* nav, bool needSMS, const QString& phone, const QString& sms);
    static void goInviteFriendViewController(NavigationController* nav, const QString& mail);
    static void goVerificationsViewController(NavigationController* nav);
    static void goFriendReqProcessViewController(NavigationController* nav, const QVariant& datas);
    static void goForgetPasswordViewController(NavigationController* nav);
    static void goWebViewController(const QString& url, const QString& title, NavigationController* nav);
    static void goChatViewController(const QString& uid, const QString& nickname, NavigationController* nav,
        bool popToRootFirst, const QString& highlight);
    static void goTempChatViewController(const QString& uid, const QString& guestName, int maxFriend,
        NavigationController* nav, bool popToRootFirst, const QString& highlight);
    static void goFindFriendViewController(NavigationController* nav);
    static void goFindFriendResultViewController(int sexCondition, int onlineCondition, NavigationController* nav);
    static void goFriendInfoViewController(
        NavigationController* nav, const std::shared_ptr<UserEntity>& user, bool canOpenChat);
    static void goFriendReqSendViewController(NavigationController* nav, const std::shared_ptr<UserEntity>& user);
    static void goAboutViewController(NavigationController* nav);
    static void goUserViewController(NavigationController* nav);
    static void goUserEditViewController(NavigationController* nav, int changeType);
    static void goGroupChattingViewController(NavigationController* nav, const QString& gid, const QString& gname,
        bool animated, bool popToRootFirst, const QString& highlight);
    static void goGroupInfoViewController(NavigationController* nav, const std::shared_ptr<GroupEntity>& group);
    static void goGroupInfoViewControllerV2(NavigationController* nav, const std::shared_ptr<GroupEntity>& group);
    static ViewController* goGroupInfoEditViewController(
        NavigationController* nav, int changeType, const std::shared_ptr<GroupEntity>& group);
    static void goCreateGroupVeneerViewController(NavigationController* nav, const QString& defaultSelectedUid);
    static ViewController* goGroupMemberViewController(NavigationController* nav, int usedFor, const QString& gid,
        bool isGroupOwner, const QString& defaultSelectedUid);
    static ViewController* goGroupMemberViewController(NavigationController* nav, int usedFor, const QString& gid,
        bool isGroupOwner, const QString& defaultSelectedUid, bool noAddFriend);
    static void goPhotosViewController(NavigationController* nav, const QString& uid, bool canMgr);
    static void goVoicesViewController(NavigationController* nav, const QString& uid, bool canMgr);
    static void goBigFileViewerController(NavigationController* nav, const QString& fileName, const QString& fileDir,
        const QString& fileMd5, qint64 fileLength, bool canDownload);
    static void goShortVideoRecorderViewController(NavigationController* nav);
    static void goShortVideoPlayerViewController_fromUrl(NavigationController* nav, int duration, const QString& url);
    static void goShortVideoPlayerViewController_fromFile(
        NavigationController* nav, int duration, const QString& videoFilePath);
    static void goShortVideoPlayerViewController(
        NavigationController* nav, int duration, int videoDataType, const QString& videoDataSrc);
    static void goTargetChooseViewController(NavigationController* nav, const TargetChooseRequest& request);
    static void goLocationChooseViewController(NavigationController* nav, LocationChooseCompleteDelegate* delegate);
    static void goViewLocationViewController(NavigationController* nav, const LocationMeta& dest);
    static void goFriendRemarkEditViewController(NavigationController* nav, const QString& uid);
    static void goGroupsViewController(NavigationController* nav);
    static void goChatInfoViewController(NavigationController* nav, const QString& uid, const QString& nick);
    // The hosted forward-target screen, by the maker its owner installs; false
    // (nothing shown) while none is installed.
    using ForwardTargetMaker = std::function<ViewController*(ForwardTargetRequest request)>;
    static void setForwardTargetMaker(ForwardTargetMaker maker);
    static bool goForwardTargetViewController(NavigationController* nav, ForwardTargetRequest request);
    // The hosted choosers the chat's companions install: a friend (or, with
    // groups, a group) to send as a card into the open chat, told the chat's
    // type and id; and a member of a group to mention. Each hands back its
    // choice and is pushed; false while its host is not installed.
    using CardChoice = std::function<void(const QString& id, const QString& name, int chatType)>;
    using CardChooserMaker
        = std::function<ViewController*(bool groups, int chatType, const QString& toId, CardChoice done)>;
    static void setCardChooserMaker(CardChooserMaker maker);
    static bool goCardChooser(
        NavigationController* nav, bool groups, int chatType, const QString& toId, CardChoice done);
    using MentionChoice = std::function<void(const QString& userId, const QString& name)>;
    using MentionChooserMaker
        = std::function<ViewController*(const QString& gid, bool needInsertAt, MentionChoice done)>;
    static void setMentionChooserMaker(MentionChooserMaker maker);
    static bool goMentionChooser(NavigationController* nav, const QString& gid, bool needInsertAt, MentionChoice done);
    // The hosted search of one chat's history: a one-to-one chat (uid and its
    // title) or a group (its record). False while its host is not installed.
    static bool goChatSearchViewController(NavigationController* nav, const QString& uid, const QString& chatTitle);
    static bool goChatSearchViewController(NavigationController* nav, const std::shared_ptr<GroupEntity>& group);
    // The hosted group-QR screen; while the host has no maker for it and the
    // native join screen has one, the native screen.
    static void goJoinGroupViewController(NavigationController* nav, const QString& qrValue, int joinBy);
    // The red-packet send sheet of a one-to-one chat, by the red packets'
    // maker (a placeholder until they install one); the sheet or null.
    static ViewController* goRedPacketSendSheetView(NavigationController* nav, const QString& toId);
    // The red packets' open view and detail sheet (until the red packets install theirs).
    static ViewController* goRedPacketOpenView(NavigationController* nav, const QString& packetId,
        const QString& senderUid, const QString& senderName, const QString& message, int packetType,
        const QString& exclusiveUid);
    static ViewController* goRedPacketDetailSheetView(
        NavigationController* nav, const QString& packetId, const QString& groupId);
    static void goQRCodeGenerateMyViewController(NavigationController* nav);
    static void goQRCodeGenerateGroupViewController(NavigationController* nav, const QString& gid);
    // The hosted group QR invitation of a group ("GroupQRVeneerViewController"
    // with the gid and joinBy 1, shared by the local user).
    static void goGroupQRInviteViewController(NavigationController* nav, const QString& gid);
    static void goQRCodeGenerateViewController(NavigationController* nav, const QString& scheme, const QString& id);
    static void goSearchViewController(NavigationController* nav,
        const QList<std::shared_ptr<SearchableContent>>& contents, const QString& keyword, bool showAllResult);
    static void goAIViewController(NavigationController* nav);
    static void goMomentViewController(NavigationController* nav);
    static void goNearbyViewController(NavigationController* nav);
    static void goMeetingViewController(NavigationController* nav);
    static void goContactsViewController(NavigationController* nav);

    // The setting "startup.nativeScreens": the host's own screens for contacts,
    // friend requests, finding friends, friend information, my groups,
    // creating a group, the own profile, group information and joining a
    // group where the hosted pages would otherwise open.
    static bool prefersNativeScreens();

    // The index of the first screen (from the root up) that is a chat of that
    // kind with that target; -1 when none (an empty id never matches).
    static int indexOfOpenChat(const QList<ViewController*>& stack, ChatScreen::Kind kind, const QString& id);

private:
    static ViewController* make(const QString& screenName, const ScreenArguments& arguments);
    static void show(NavigationController* nav, ViewController* vc, bool animated = true);
    static ViewController* open(NavigationController* nav, const QString& screenName, const ScreenArguments& arguments);
    // The hosted screen when its host is installed; until then (or when the
    // native screens are preferred) the native screen that does its work, when
    // that one is installed, rather than a placeholder of the hosted one.
    static ViewController* openPreferring(
        NavigationController* nav, const QString& hosted, const QString& native, const ScreenArguments& arguments);
    // The native screen when the native screens are preferred and it is
    // installed; otherwise the hosted one.
    static ViewController* openNativeWhenPreferred(
        NavigationController* nav, const QString& hosted, const QString& native, const ScreenArguments& arguments);
    static void routeChat(NavigationController* nav, ChatScreen::Kind kind, const QString& screenName,
        const QString& id, const QString& name, QVariantList values, bool popToRootFirst, const QString& highlight,
        bool animated);
};
