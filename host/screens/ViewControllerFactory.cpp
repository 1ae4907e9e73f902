#include "screens/ViewControllerFactory.h"

#include "app/AppDelegate.h"
#include "app/ScreenHostServices.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/files/AvatarHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/IMProviders.h"
#include "im/store/LocationMeta.h"
#include "os/Config.h"
#include "os/Log.h"
#include "screens/GetLocationViewController.h"
#include "screens/PlaceholderViewController.h"
#include "screens/QRCodeGenerateViewController.h"
#include "screens/QRCodeScheme.h"
#include "screens/SearchViewController.h"
#include "screens/TargetChooseViewController.h"
#include "screens/ViewLocationViewController.h"
#include "screens/VoicesViewController.h"
#include "ui/NavigationController.h"

#include <QHash>

namespace {

QHash<QString, ViewControllerFactory::Maker>& makers()
{
    static QHash<QString, ViewControllerFactory::Maker> table;
    return table;
}

const QString kChat = QStringLiteral("ChatViewController");
const QString kTempChat = QStringLiteral("TempChatViewController");
const QString kGroupChat = QStringLiteral("GroupChattingViewController");

ViewController* makeTargetChooseViewController(const TargetChooseRequest& request)
{
    return new TargetChooseViewController(request.supportedTargetSource, request.latestChattingFilter,
        request.friendFilter, request.groupFilter, request.groupMemberFilter, request.extraObj, request.gid,
        request.requestCode, request.delegate);
}

ViewController* makeLocationChooseViewController(LocationChooseCompleteDelegate* delegate)
{
    return new GetLocationViewController(delegate);
}

ViewController* makeViewLocationViewController(const LocationMeta& dest)
{
    return new ViewLocationViewController(dest);
}

class RouterClientUi : public IMClientUi {
public:
    // The native login's IM login ends on the main tabs.
    void switchToMainViewController() override
    {
        if (AppDelegate* app = AppDelegate::sharedInstance())
            app->switchToMainViewController();
    }
    void goUserViewController(NavigationController* nav) override { ViewControllerFactory::goUserViewController(nav); }
    void goFriendInfoViewController(
        NavigationController* nav, const std::shared_ptr<UserEntity>& user, bool canOpenChat) override
    {
        ViewControllerFactory::goFriendInfoViewController(nav, user, canOpenChat);
    }
    void goInviteFriendViewController(NavigationController* nav, const QString& mail) override
    {
        ViewControllerFactory::goInviteFriendViewController(nav, mail);
    }
    void goGroupInfoViewControllerV2(NavigationController* nav, const std::shared_ptr<GroupEntity>& group) override
    {
        ViewControllerFactory::goGroupInfoViewControllerV2(nav, group);
    }
};

} // namespace

void ViewControllerFactory::installClientUi()
{
    static RouterClientUi ui;
    IMClientUi::setCurrent(&ui);
}

void ViewControllerFactory::setMaker(const QString& screenName, Maker maker)
{
    if (maker)
        makers().insert(screenName, std::move(maker));
    else
        makers().remove(screenName);
}

void ViewControllerFactory::clearMakers()
{
    makers().clear();
    setForwardTargetMaker({});
    setCardChooserMaker({});
    setMentionChooserMaker({});
}

bool ViewControllerFactory::hasMaker(const QString& screenName)
{
    return makers().contains(screenName);
}

ViewController* ViewControllerFactory::make(const QString& screenName, const ScreenArguments& arguments)
{
    if (const Maker maker = makers().value(screenName)) {
        if (ViewController* vc = maker(arguments))
            return vc;
    }
    return new PlaceholderViewController(screenName, QString(), arguments.values);
}

void ViewControllerFactory::show(NavigationController* nav, ViewController* vc, bool animated)
{
    if (!nav) {
        // No navigation controller shows nothing; the screen is not kept.
        delete vc;
        return;
    }
    nav->pushViewController(vc, animated);
}

ViewController* ViewControllerFactory::open(
    NavigationController* nav, const QString& screenName, const ScreenArguments& arguments)
{
    if (!nav)
        return nullptr;
    ViewController* vc = make(screenName, arguments);
    show(nav, vc);
    return vc;
}

void ViewControllerFactory::goRegisterViewController(
    NavigationController* nav, bool needSMS, const QString& phone, const QString& sms)
{
    open(nav, QStringLiteral("RegisterViewController"), { { needSMS, phone, sms } });
}

void ViewControllerFactory::goInviteFriendViewController(NavigationController* nav, const QString& mail)
{
    open(nav, QStringLiteral("InviteFriendViewController"), { { mail } });
}

void ViewControllerFactory::goVerificationsViewController(NavigationController* nav)
{
    openNativeWhenPreferred(
        nav, QStringLiteral("FriendRequestsVeneerViewController"), QStringLiteral("FriendsReqViewController"), {});
}

void ViewControllerFactory::goFriendReqProcessViewController(NavigationController* nav, const QVariant& datas)
{
    open(nav, QStringLiteral("FriendReqProcessViewController"), { { datas } });
}

void ViewControllerFactory::goForgetPasswordViewController(NavigationController* nav)
{
    open(nav, QStringLiteral("ForgetPasswordViewController"), {});
}

void ViewControllerFactory::goWebViewController(const QString& url, const QString& title, NavigationController* nav)
{
    if (!nav)
        return;
    // The title is the screen's navigation title; the page's own title property stays empty.
    ViewController* web = ScreenHostServices::makeWebView(url, QString());
    if (!web)
        web = make(QStringLiteral("WebViewController"), { { url } });
    web->setTitle(title);
    show(nav, web);
}

int ViewControllerFactory::indexOfOpenChat(
    const QList<ViewController*>& stack, ChatScreen::Kind kind, const QString& id)
{
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < stack.size(); ++i) {
        const auto* chat = dynamic_cast<const ChatScreen*>(stack[i]);
        if (chat && chat->chatKind() == kind && chat->chatTargetId() == id)
            return i;
    }
    return -1;
}

void ViewControllerFactory::routeChat(NavigationController* nav, ChatScreen::Kind kind, const QString& screenName,
    const QString& id, const QString& name, QVariantList values, bool popToRootFirst, const QString& highlight,
    bool animated)
{
    if (!nav)
        return;
    const QList<ViewController*> stack = nav->viewControllers();
    const int open = indexOfOpenChat(stack, kind, id);
    if (open >= 0) {
        nav->popToViewController(stack[open], animated);
        dynamic_cast<ChatScreen*>(stack[open])->setHighlightOnceMsgFingerprint(highlight);
        return;
    }
    if (popToRootFirst)
        nav->popToRootViewController(false);
    ViewController* vc = nullptr;
    if (const Maker maker = makers().value(screenName))
        vc = maker({ values, nullptr, nullptr });
    if (!vc)
        vc = new PlaceholderChatViewController(screenName, kind, id, name, values);
    if (auto* chat = dynamic_cast<ChatScreen*>(vc))
        chat->setHighlightOnceMsgFingerprint(highlight);
    nav->pushViewController(vc, animated);
}

void ViewControllerFactory::goChatViewController(const QString& uid, const QString& nickname, NavigationController* nav,
    bool popToRootFirst, const QString& highlight)
{
    routeChat(nav, ChatScreen::Kind::Friend, kChat, uid, nickname, { uid, nickname }, popToRootFirst, highlight, true);
}

void ViewControllerFactory::goTempChatViewController(const QString& uid, const QString& guestName, int maxFriend,
    NavigationController* nav, bool popToRootFirst, const QString& highlight)
{
    routeChat(nav, ChatScreen::Kind::Stranger, kTempChat, uid, guestName, { uid, guestName, maxFriend }, popToRootFirst,
        highlight, true);
}

void ViewControllerFactory::goGroupChattingViewController(NavigationController* nav, const QString& gid,
    const QString& gname, bool animated, bool popToRootFirst, const QString& highlight)
{
    routeChat(
        nav, ChatScreen::Kind::Group, kGroupChat, gid, gname, { gid, gname }, popToRootFirst, highlight, animated);
}

void ViewControllerFactory::goFindFriendViewController(NavigationController* nav)
{
    openNativeWhenPreferred(
        nav, QStringLiteral("AddFriendVeneerViewController"), QStringLiteral("FindFriendViewController"), {});
}

void ViewControllerFactory::goFindFriendResultViewController(
    int sexCondition, int onlineCondition, NavigationController* nav)
{
    open(nav, QStringLiteral("FindFriendResultViewController"), { { sexCondition, onlineCondition } });
}

void ViewControllerFactory::goFriendInfoViewController(
    NavigationController* nav, const std::shared_ptr<UserEntity>& user, bool canOpenChat)
{
    if (!nav)
        return;
    const QString uid = user ? user->user_uid() : QString();
    const QString avatarUrl = AvatarHelper::getUserAvatarDownloadURL(uid.isNull() ? QStringLiteral("") : uid);
    ScreenArguments arguments;
    arguments.user = user;
    arguments.values = { uid, user ? user->nickname() : QString(), avatarUrl, user ? user->user_sex() : QString(),
        user ? user->whatsUp() : QString(), user ? user->userDesc() : QString(), canOpenChat };
    // The native screen shows a user record only; the hosted one is the same with or without chats.
    // The hosted one is a friend's page (remark, delete): someone who is not a friend, met
    // through a card, a group or a search, gets the native page, which offers the friend
    // request and a stranger's chat.
    const auto roster = IMProviders::friends();
    const bool stranger = user && !uid.isEmpty() && !(roster && roster->isUserInRoster2(uid));
    if (stranger && makers().contains(QStringLiteral("FriendInfoViewController")))
        open(nav, QStringLiteral("FriendInfoViewController"), arguments);
    else if (user)
        openNativeWhenPreferred(nav, QStringLiteral("FriendInfoVeneerViewController"),
            QStringLiteral("FriendInfoViewController"), arguments);
    else
        open(nav, QStringLiteral("FriendInfoVeneerViewController"), arguments);
}

void ViewControllerFactory::goFriendReqSendViewController(
    NavigationController* nav, const std::shared_ptr<UserEntity>& user)
{
    open(nav, QStringLiteral("FriendReqSendViewController"), { {}, user, nullptr });
}

void ViewControllerFactory::goAboutViewController(NavigationController* nav)
{
    open(nav, QStringLiteral("AboutViewController"), {});
}

void ViewControllerFactory::goUserViewController(NavigationController* nav)
{
    openPreferring(nav, QStringLiteral("UserInfoVeneerViewController"), QStringLiteral("UserViewController"), {});
}

ViewController* ViewControllerFactory::openPreferring(
    NavigationController* nav, const QString& hosted, const QString& native, const ScreenArguments& arguments)
{
    const bool nativeFirst = prefersNativeScreens() || !makers().contains(hosted);
    return open(nav, nativeFirst && makers().contains(native) ? native : hosted, arguments);
}

bool ViewControllerFactory::prefersNativeScreens()
{
    return Config::instance().boolean(QStringLiteral("startup.nativeScreens"));
}

ViewController* ViewControllerFactory::openNativeWhenPreferred(
    NavigationController* nav, const QString& hosted, const QString& native, const ScreenArguments& arguments)
{
    return open(nav, prefersNativeScreens() && makers().contains(native) ? native : hosted, arguments);
}

void ViewControllerFactory::goUserEditViewController(NavigationController* nav, int changeType)
{
    open(nav, QStringLiteral("UserEditViewController"), { { changeType } });
}

void ViewControllerFactory::goGroupInfoViewController(
    NavigationController* nav, const std::shared_ptr<GroupEntity>& group)
{
    open(nav, QStringLiteral("GroupInfoViewController"), { {}, nullptr, group });
}

void ViewControllerFactory::goGroupInfoViewControllerV2(
    NavigationController* nav, const std::shared_ptr<GroupEntity>& group)
{
    openPreferring(nav, QStringLiteral("GroupInfoVeneerViewController"), QStringLiteral("GroupInfoViewController"),
        { {}, nullptr, group });
}

ViewController* ViewControllerFactory::goGroupInfoEditViewController(
    NavigationController* nav, int changeType, const std::shared_ptr<GroupEntity>& group)
{
    return open(nav, QStringLiteral("GroupInfoEditViewController"), { { changeType }, nullptr, group });
}

void ViewControllerFactory::goCreateGroupVeneerViewController(
    NavigationController* nav, const QString& defaultSelectedUid)
{
    // The native way to start a group is the member screen's create task.
    if (prefersNativeScreens() && hasMaker(QStringLiteral("GroupMemberViewController")))
        goGroupMemberViewController(nav, 0, QString(), true, defaultSelectedUid);
    else
        open(nav, QStringLiteral("CreateGroupVeneerViewController"), { { defaultSelectedUid } });
}

ViewController* ViewControllerFactory::goGroupMemberViewController(
    NavigationController* nav, int usedFor, const QString& gid, bool isGroupOwner, const QString& defaultSelectedUid)
{
    return goGroupMemberViewController(nav, usedFor, gid, isGroupOwner, defaultSelectedUid, false);
}

ViewController* ViewControllerFactory::goGroupMemberViewController(NavigationController* nav, int usedFor,
    const QString& gid, bool isGroupOwner, const QString& defaultSelectedUid, bool noAddFriend)
{
    return open(nav, QStringLiteral("GroupMemberViewController"),
        { { usedFor, gid, isGroupOwner, defaultSelectedUid, noAddFriend } });
}

void ViewControllerFactory::goPhotosViewController(NavigationController* nav, const QString& uid, bool canMgr)
{
    open(nav, QStringLiteral("PhotosViewController"), { { uid, canMgr } });
}

void ViewControllerFactory::goVoicesViewController(NavigationController* nav, const QString& uid, bool canMgr)
{
    if (nav)
        show(nav, new VoicesViewController(uid, canMgr));
}

void ViewControllerFactory::goBigFileViewerController(NavigationController* nav, const QString& fileName,
    const QString& fileDir, const QString& fileMd5, qint64 fileLength, bool canDownload)
{
    open(nav, QStringLiteral("BigFileViewerController"), { { fileName, fileDir, fileMd5, fileLength, canDownload } });
}

void ViewControllerFactory::goShortVideoRecorderViewController(NavigationController* nav)
{
    open(nav, QStringLiteral("ShortVideoRecordViewController"),
        { { ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash() } });
}

void ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(
    NavigationController* nav, int duration, const QString& url)
{
    goShortVideoPlayerViewController(nav, duration, 2, url);
}

void ViewControllerFactory::goShortVideoPlayerViewController_fromFile(
    NavigationController* nav, int duration, const QString& videoFilePath)
{
    goShortVideoPlayerViewController(nav, duration, 0, videoFilePath);
}

void ViewControllerFactory::goShortVideoPlayerViewController(
    NavigationController* nav, int duration, int videoDataType, const QString& videoDataSrc)
{
    open(nav, QStringLiteral("ShortVideoPlayViewController"),
        { { duration, videoDataType, videoDataSrc, ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash() } });
}

void ViewControllerFactory::goTargetChooseViewController(NavigationController* nav, const TargetChooseRequest& request)
{
    if (nav)
        show(nav, makeTargetChooseViewController(request));
}

ViewController* ViewControllerFactory::goRedPacketSendSheetView(NavigationController* nav, const QString& toId)
{
    return open(nav, QStringLiteral("RedPacketSendSheetView"), ScreenArguments({ toId }));
}

ViewController* ViewControllerFactory::goRedPacketOpenView(NavigationController* nav, const QString& packetId,
    const QString& senderUid, const QString& senderName, const QString& message, int packetType,
    const QString& exclusiveUid)
{
    return open(nav, QStringLiteral("RedPacketOpenView"),
        ScreenArguments({ packetId, senderUid, senderName, message, packetType, exclusiveUid }));
}

ViewController* ViewControllerFactory::goRedPacketDetailSheetView(
    NavigationController* nav, const QString& packetId, const QString& groupId)
{
    return open(nav, QStringLiteral("RedPacketDetailSheetView"), ScreenArguments({ packetId, groupId }));
}

void ViewControllerFactory::goLocationChooseViewController(
    NavigationController* nav, LocationChooseCompleteDelegate* delegate)
{
    if (nav)
        show(nav, makeLocationChooseViewController(delegate));
}

void ViewControllerFactory::goViewLocationViewController(NavigationController* nav, const LocationMeta& dest)
{
    if (nav)
        show(nav, makeViewLocationViewController(dest));
}

void ViewControllerFactory::goFriendRemarkEditViewController(NavigationController* nav, const QString& uid)
{
    open(nav, QStringLiteral("FriendRemarkEditViewController"), { { uid } });
}

void ViewControllerFactory::goGroupsViewController(NavigationController* nav)
{
    openNativeWhenPreferred(
        nav, QStringLiteral("GroupsVeneerViewController"), QStringLiteral("GroupsViewController"), {});
}

void ViewControllerFactory::goChatInfoViewController(NavigationController* nav, const QString& uid, const QString& nick)
{
    open(nav, QStringLiteral("ChatInfoVeneerViewController"), { { uid, nick } });
}

namespace {
ViewControllerFactory::ForwardTargetMaker& forwardTargetMaker()
{
    static ViewControllerFactory::ForwardTargetMaker maker;
    return maker;
}
const QString kChatSearch = QStringLiteral("ChatSearchVeneerViewController");
ViewControllerFactory::CardChooserMaker& cardChooserMaker()
{
    static ViewControllerFactory::CardChooserMaker maker;
    return maker;
}
ViewControllerFactory::MentionChooserMaker& mentionChooserMaker()
{
    static ViewControllerFactory::MentionChooserMaker maker;
    return maker;
}
} // namespace

void ViewControllerFactory::setCardChooserMaker(CardChooserMaker maker)
{
    cardChooserMaker() = std::move(maker);
}

bool ViewControllerFactory::goCardChooser(
    NavigationController* nav, bool groups, int chatType, const QString& toId, CardChoice done)
{
    if (!nav || !cardChooserMaker())
        return false;
    ViewController* vc = cardChooserMaker()(groups, chatType, toId, std::move(done));
    if (!vc)
        return false;
    show(nav, vc);
    return true;
}

void ViewControllerFactory::setMentionChooserMaker(MentionChooserMaker maker)
{
    mentionChooserMaker() = std::move(maker);
}

bool ViewControllerFactory::goMentionChooser(
    NavigationController* nav, const QString& gid, bool needInsertAt, MentionChoice done)
{
    if (!nav || !mentionChooserMaker())
        return false;
    ViewController* vc = mentionChooserMaker()(gid, needInsertAt, std::move(done));
    if (!vc)
        return false;
    show(nav, vc);
    return true;
}

void ViewControllerFactory::setForwardTargetMaker(ForwardTargetMaker maker)
{
    forwardTargetMaker() = std::move(maker);
}

bool ViewControllerFactory::goForwardTargetViewController(NavigationController* nav, ForwardTargetRequest request)
{
    if (!nav || !forwardTargetMaker())
        return false;
    ViewController* vc = forwardTargetMaker()(std::move(request));
    if (!vc)
        return false;
    show(nav, vc);
    return true;
}

bool ViewControllerFactory::goChatSearchViewController(
    NavigationController* nav, const QString& uid, const QString& chatTitle)
{
    if (!nav || !hasMaker(kChatSearch))
        return false;
    open(nav, kChatSearch, { { uid, chatTitle } });
    return true;
}

bool ViewControllerFactory::goChatSearchViewController(
    NavigationController* nav, const std::shared_ptr<GroupEntity>& group)
{
    if (!nav || !hasMaker(kChatSearch))
        return false;
    open(nav, kChatSearch, ScreenArguments({}, {}, group));
    return true;
}

void ViewControllerFactory::goJoinGroupViewController(NavigationController* nav, const QString& qrValue, int joinBy)
{
    openPreferring(nav, QStringLiteral("GroupQRVeneerViewController"), QStringLiteral("JoinGroupViewController"),
        { { qrValue, joinBy } });
}

void ViewControllerFactory::goQRCodeGenerateMyViewController(NavigationController* nav)
{
    const auto user = IMClientManager::sharedInstance().localUserInfo();
    if (!user)
        return;
    goQRCodeGenerateViewController(nav, QRCodeScheme::kAddUserScheme, user->user_uid());
}

void ViewControllerFactory::goQRCodeGenerateGroupViewController(NavigationController* nav, const QString& gid)
{
    goQRCodeGenerateViewController(nav, QRCodeScheme::kJoinGroupScheme, gid);
}

void ViewControllerFactory::goGroupQRInviteViewController(NavigationController* nav, const QString& gid)
{
    // A bare gid (no sharer) reached from inside the app: joinBy 1, as the
    // group's own invitation is opened.
    open(nav, QStringLiteral("GroupQRVeneerViewController"), { { gid, 1 } });
}

void ViewControllerFactory::goQRCodeGenerateViewController(
    NavigationController* nav, const QString& scheme, const QString& id)
{
    if (nav)
        show(nav, new QRCodeGenerateViewController(scheme, id));
}

void ViewControllerFactory::goSearchViewController(NavigationController* nav,
    const QList<std::shared_ptr<SearchableContent>>& contents, const QString& keyword, bool showAllResult)
{
    if (nav)
        show(nav, new SearchViewController(contents, keyword, showAllResult));
}

void ViewControllerFactory::goAIViewController(NavigationController* nav)
{
    if (nav)
        show(nav, new AIViewController);
}

void ViewControllerFactory::goMomentViewController(NavigationController* nav)
{
    if (nav)
        show(nav, new MomentViewController);
}

void ViewControllerFactory::goNearbyViewController(NavigationController* nav)
{
    if (nav)
        show(nav, new NearbyViewController);
}

void ViewControllerFactory::goMeetingViewController(NavigationController* nav)
{
    open(nav, QStringLiteral("MeetingVeneerViewController"), {});
}

void ViewControllerFactory::goContactsViewController(NavigationController* nav)
{
    openNativeWhenPreferred(
        nav, QStringLiteral("ContactsVeneerViewController"), QStringLiteral("ContactViewController"), {});
}
