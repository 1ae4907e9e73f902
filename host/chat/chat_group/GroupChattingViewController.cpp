#include "chat/chat_group/GroupChattingViewController.h"

#include "app/LanguageManager.h"
#include "chat/chat_root/ChatMessageActions.h"
#include "chat/chat_root/ChatMorePanel.h"
#include "chat/chat_root/ChatRedPacketViews.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/chat_root/ChatTitleBar.h"
#include "chat/chat_root/MessageMenuRules.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/more/ChatMoreTargets.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/client/QueryGroupInfoAsync.h"
#include "im/core/Protocal.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/GroupsProvider.h"
#include "os/Clock.h"
#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"
#include "screens/TargetSourceFilterFactory.h"
#include "screens/UserChooseCompleteDelegate.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/SystemSymbol.h"
#include "ui/Toast.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kDefaultMemberCount = 10;
constexpr int kSymbolPointSize = 18;

std::shared_ptr<GroupEntity> groupOf(const QString& gid)
{
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    return groups ? groups->getGroupInfoByGid(gid) : nullptr;
}
} // namespace

GroupChattingViewController::GroupChattingViewController(const QString& gid, const QString& gname, QObject* parent)
    : ChatRootViewController(parent)
{
    chat_.chatType = 2;
    chat_.toId = gid;
    toName_ = gname;
}

GroupChattingViewController::~GroupChattingViewController()
{
    moreTargets_.reset();
    removeObservers();
}

void GroupChattingViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("GroupChattingViewController"), [](const ScreenArguments& args) {
        return new GroupChattingViewController(args.values.value(0).toString(), args.values.value(1).toString());
    });
}

bool GroupChattingViewController::isWorldChat() const
{
    return GroupEntity::isWorldChat(toId());
}

bool GroupChattingViewController::isShowNickEnabled() const
{
    const QString key = QStringLiteral("group_show_nick_") + toId();
    UserDefaults& defaults = UserDefaults::standard();
    return !defaults.contains(key) || defaults.boolForKey(key);
}

void GroupChattingViewController::viewDidLoad()
{
    ChatRootViewController::viewDidLoad();
    chat_.showNicknames = isShowNickEnabled();
    setupCustomNavBar();
    updateTitle(toName_);
    if (isWorldChat()) {
        refreshMsgToneImage();
        // The phone shows this hint as the title's subtitle from system
        // version 26 on; this system has no subtitle, so the strip always shows.
        attachTopExtraView(
            this, LanguageManager::sharedManager().localizedString(QStringLiteral("chat_world_welcome")), nullptr);
    }
    initToGroup();
    initMoreContentView();
    initAvatarImage();
    QPointer<GroupChattingViewController> weak(this);
    NotificationCenterFactory::quitOrDismissGroupComplete_ADD(this, [weak](const Notification&) {
        if (weak)
            weak->quitOrDismissGroupComplete();
    });
    NotificationCenterFactory::groupNameChanged_ADD(this, [weak](const Notification& n) {
        if (weak)
            weak->groupNameChanged(NotificationCenterFactory::postedObject(n));
    });
    NotificationCenter::defaultCenter().addObserver(
        kGroupShowNickChanged, nullptr,
        [weak](const Notification& n) {
            if (weak && NotificationCenterFactory::postedObject(n).toString() == weak->toId())
                weak->onShowNickChanged();
        },
        this);
}

void GroupChattingViewController::attachTopExtraView(
    ChatRootViewController* screen, const QString& hintText, QWidget* view1)
{
    ChatTitleBar::attachHintStrip(screen->topExtraContainer(), hintText, view1);
}

void GroupChattingViewController::initAvatarImage()
{
    QPointer<GroupChattingViewController> weak(this);
    avatars_.loadOwn(senderId(), QStringLiteral("GroupChatViewController-MyAvatar"), this, [weak] {
        if (weak)
            weak->refreshCollectionView();
    });
}

void GroupChattingViewController::quitOrDismissGroupComplete()
{
    // The chat closes with what is on top of it (the group's information).
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    const QList<ViewController*> stack = nav->viewControllers();
    const qsizetype at = stack.indexOf(this);
    if (at > 0)
        nav->popToViewController(stack.at(at - 1), false);
    else if (at < 0)
        nav->popViewController(false);
}

void GroupChattingViewController::groupNameChanged(const QVariant& object)
{
    const QVariantMap map = object.toMap();
    if (map.isEmpty()) {
        BasicTool::showAlertError(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_invalid_map")), this);
        return;
    }
    if (map.value(QStringLiteral("gid")).toString() == toId())
        updateTitle(map.value(QStringLiteral("newGroupName")).toString());
}

void GroupChattingViewController::setupCustomNavBar()
{
    // The bar keeps the height the layout gives it: this system's windows
    // have no top safe-area inset to follow (the phone's
    // viewSafeAreaInsetsDidChange and its customNavBarHeight are left out).
    const bool world = isWorldChat();
    const ChatTitleBar bar
        = ChatTitleBar::install(topExtraContainer(), QString(), world ? QString() : QStringLiteral("···"),
            world ? QStringLiteral("chat.bell") : QStringLiteral("chat.groupInfo"));
    titleLabel_ = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { customNavBackTapped(); });
    if (world) {
        btnSilentSetup_ = bar.right;
        btnSilentSetup_->setIconSize(QSize(kSymbolPointSize, kSymbolPointSize));
        connect(bar.right, &QPushButton::clicked, this, [this] { gotoDoSetupSilentForBBS(); });
    } else {
        connect(bar.right, &QPushButton::clicked, this, [this] { customNavGroupInfoTapped(); });
    }
}

void GroupChattingViewController::customNavBackTapped()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void GroupChattingViewController::customNavGroupInfoTapped()
{
    if (toId().isEmpty() || !IMClientManager::sharedInstance().localUserInfo())
        return;
    QueryGroupInfoAsync::gotoWatchGroupInfo(toId(), nullptr, navigationController(), view(), this);
}

void GroupChattingViewController::gotoGroupInfo()
{
    if (navigationController())
        customNavGroupInfoTapped();
}

void GroupChattingViewController::updateTitle(const QString& name)
{
    toName_ = name;
    QString title = name;
    if (const auto group = groupOf(toId()); group && !group->g_member_count().isEmpty())
        title = QStringLiteral("%1(%2)").arg(name).arg(group->g_member_count().toInt());
    setTitle(title);
    if (titleLabel_ && !(messageActions() && messageActions()->multiSelectMode()))
        titleLabel_->setText(title);
}

void GroupChattingViewController::gotoDoSetupSilentForBBS()
{
    const bool wasOn = UserDefaultsToolKits::isChatMsgToneOpen(toId());
    UserDefaultsToolKits::setChatMsgToneOpen(!wasOn, toId());
    refreshMsgToneImage();
    Toast::showText(wasOn ? LanguageManager::sharedManager().localizedString(QStringLiteral("chat_world_muted"))
                          : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_world_unmuted")),
        view());
}

void GroupChattingViewController::refreshMsgToneImage()
{
    if (!btnSilentSetup_)
        return;
    const QString symbol
        = UserDefaultsToolKits::isChatMsgToneOpen(toId()) ? QStringLiteral("bell") : QStringLiteral("bell.slash");
    btnSilentSetup_->setIcon(
        QIcon(QPixmap::fromImage(SystemSymbol::image(symbol, kSymbolPointSize, hostpalette::black))));
    btnSilentSetup_->setProperty("symbol", symbol);
}

void GroupChattingViewController::initToGroup()
{
    if (toId().isEmpty()) {
        Toast::showText(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_open_group_failed")), view());
        return;
    }
    const auto provider = IMClientManager::sharedInstance().getGroupsMessagesProvider();
    if (!provider)
        return;
    bindMessages(provider->openMessages(toId()), provider);
    startTextInput();
    ChatTextInput* input = textInput();
    QPointer<GroupChattingViewController> weak(this);
    input->openMentionChooser = [weak](bool insertAt) {
        if (!weak || !weak->textInput())
            return;
        // The hosted mention chooser, where the app has it: the member picked
        // comes back as the native chooser's choice would.
        ChatTextInput* input = weak->textInput();
        std::weak_ptr<bool> alive = input->lifetime();
        if (ViewControllerFactory::goMentionChooser(weak->navigationController(), weak->toId(), insertAt,
                [input, alive, insertAt](const QString& userId, const QString& name) {
                    if (!alive.lock())
                        return;
                    auto target = std::make_shared<TargetEntity>();
                    target->targetId = userId;
                    target->targetName = name;
                    target->targetChatType = TargetEntity::Friend;
                    input->processTargetChooseComplete(target, insertAt, UserChooseCompleteDelegate::MentionMember);
                }))
            return;
        TargetChooseRequest request;
        request.supportedTargetSource = TargetSource::GroupMember;
        request.groupMemberFilter = TargetSourceFilterFactory::createTargetSourceFilterGroupMember4At();
        request.gid = weak->toId();
        request.extraObj = insertAt;
        request.requestCode = UserChooseCompleteDelegate::MentionMember;
        request.delegate = weak->textInput();
        ViewControllerFactory::goTargetChooseViewController(weak->navigationController(), request);
    };
}

void GroupChattingViewController::initMoreContentView()
{
    QList<kmMoreMenuItem> items = ChatMorePanel::commonItems();
    if (!isWorldChat())
        items << ChatMorePanel::mentionItem() << ChatMorePanel::redPacketItem();
    QPointer<GroupChattingViewController> weak(this);
    moreTargets_ = ChatMorePanel::install(this, items, [weak](int actionId) {
        if (weak)
            weak->didSelecteMoreMenuItem(actionId);
    });
}

void GroupChattingViewController::didSelecteMoreMenuItem(int actionId)
{
    if (actionId == ChatMoreTargets::RedPacket && !isWorldChat()) {
        inputArea()->composer()->clearFocus();
        openGroupRedPacketSend();
        return;
    }
    if (ChatMorePanel::openScreenItem(this, actionId))
        return;
    if (actionId == ChatMorePanel::kMention && !isWorldChat()) {
        if (textInput())
            textInput()->showMentionChooser(true);
    } else if (!moreTargets_ || !moreTargets_->open(actionId, navigationController())) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("general_not_implemented")), this);
    }
    inputArea()->hideBottomBox();
}

void GroupChattingViewController::openGroupRedPacketSend()
{
    // Checked before anything is paid, as the send checks it: a packet for a
    // group the user has left, or with a store that failed, could never be sent.
    const auto group = groupOf(toId());
    if (!group) {
        IMClientUi::current().showToastWarn(kNotInGroup());
        return;
    }
    if (!ChatSendFlow::receiverName(ChatSendFlow::Family::Group, toId(), QString()))
        return;
    const int members = group->g_member_count().isEmpty() ? kDefaultMemberCount : group->g_member_count().toInt();
    QPointer<GroupChattingViewController> weak(this);
    ChatRedPacketViews::current().showGroupSendSheet(
        toId(), members, [weak, groupId = toId()](const QString& json) { sendGroupRedPacket(groupId, json, weak); },
        navigationController());
}

void GroupChattingViewController::sendGroupRedPacket(
    const QString& groupId, const QString& packetJson, QPointer<GroupChattingViewController> chat)
{
    // Listed and stored like any own message: in flight until acknowledged,
    // failed (and shown so) when it could not go out.
    ChatSendFlow::Request request;
    request.family = ChatSendFlow::Family::Group;
    request.msgType = 10;
    request.toId = groupId;
    request.content = packetJson;
    request.fp = Protocal::genFingerPrint();
    request.makeModel
        = [packetJson](const QString& fp) { return CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(packetJson, fp); };
    ChatSendFlow::send(std::move(request), [chat](const QVariant&, const QVariant&) {
        if (chat)
            chat->finishSendingMessage();
    });
}

bool GroupChattingViewController::messageCanBeRevoke(const CVXMessage::Ptr& message) const
{
    return MessageMenuRules::canRevokeInGroup(
        message.get(), GroupsProvider::isThisGroupOwner(toId()), Clock::current().now());
}

bool GroupChattingViewController::handleAvatarLongPressForMessage(const CVXMessage::Ptr& message)
{
    if (!message || isWorldChat() || !textInput() || !textInput()->mentionsEnabled() || message->senderId.isEmpty()
        || message->senderId == senderId())
        return false;
    const QString name = message->senderDisplayName.isEmpty() ? message->senderId : message->senderDisplayName;
    textInput()->insertAtTarget(message->senderId, name, true);
    return true;
}

void GroupChattingViewController::onShowNickChanged()
{
    chat_.showNicknames = isShowNickEnabled();
    cellDelegate()->forgetAll();
    collectionView()->doItemsLayout();
    refreshCollectionView();
}

QImage GroupChattingViewController::avatarImageFor(const CVXMessage& message) const
{
    return avatars_.imageFor(
        const_cast<GroupChattingViewController*>(this), message.senderId,
        [uid = message.senderId]() -> QString {
            IMClientManager& im = IMClientManager::sharedInstance();
            const auto roster = im.getFriendsListProvider();
            if (const auto friendInfo = roster ? roster->getFriendInfoByUid2(uid) : nullptr)
                return friendInfo->userAvatarFileName();
            const auto alarms = im.getAlarmsProvider();
            return alarms ? alarms->getExtra1String(AlarmDto::StrangerChat, uid) : QString();
        },
        QStringLiteral("GroupChatViewController-AI"));
}

void GroupChattingViewController::didTapAvatar(int row)
{
    const CVXMessage::Ptr m = messageAtRow(row);
    if (!m)
        return;
    if (m->senderId == senderId()) {
        ViewControllerFactory::goUserViewController(navigationController());
        return;
    }
    // Members see each other only where the group allows it (or its owner looks).
    const auto group = groupOf(toId());
    if (!group || !group->isNoAddFriend() || GroupsProvider::isGroupOwner(group->g_owner_user_uid()))
        QueryFriendInfoAsync::gotoWatchUserInfo(m->senderId, nullptr, navigationController(), view(), this);
}

void GroupChattingViewController::viewWillAppear(bool animated)
{
    ChatRootViewController::viewWillAppear(animated);
    IMClientManager& im = IMClientManager::sharedInstance();
    im.setCurrentFrontGroupChattingGroupID(toId());
    if (const auto alarms = im.getAlarmsProvider())
        alarms->resetFlagNum(AlarmDto::GroupChat, toId(), 0, true);
    if (const auto group = groupOf(toId()))
        updateTitle(group->g_name());
    refreshGroupFromServer();
    NotificationCenterFactory::refreshMainPageTotalUnread_POST();
}

void GroupChattingViewController::refreshGroupFromServer()
{
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    if (!groups || !groups->isUserInGroupList(toId()))
        return;
    QPointer<GroupChattingViewController> weak(this);
    groups->refreshGroup(toId(), [weak](const std::shared_ptr<GroupEntity>& group) {
        if (weak && group)
            weak->updateTitle(group->g_name());
    });
}

void GroupChattingViewController::viewDidDisappear(bool animated)
{
    IMClientManager::sharedInstance().setCurrentFrontGroupChattingGroupID(QString());
    ChatRootViewController::viewDidDisappear(animated);
}

void GroupChattingViewController::removeObservers()
{
    NotificationCenterFactory::quitOrDismissGroupComplete_REMOVE(this);
    NotificationCenterFactory::groupNameChanged_REMOVE(this);
    NotificationCenter::defaultCenter().removeObservers(this, kGroupShowNickChanged);
}

void GroupChattingViewController::deInitToGroup()
{
    unbindMessages();
}

void GroupChattingViewController::deallocImpl()
{
    moreTargets_.reset();
    ChatRootViewController::deallocImpl();
    removeObservers();
    deInitToGroup();
}
