#include "chat/ChatViewController.h"

#include "app/LanguageManager.h"
#include "chat/ChatIcons.h"
#include "chat/chat_root/ChatMorePanel.h"
#include "chat/chat_root/ChatRedPacketViews.h"
#include "chat/chat_root/ChatTitleBar.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/more/ChatMoreTargets.h"
#include "chat/more/kmMoreMenuView.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/core/Protocal.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/store/LocationMeta.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kAlarmTypeFriend = 4;
} // namespace

ChatViewController::ChatViewController(const QString& uid, const QString& nickname, QObject* parent)
    : ChatRootViewController(parent)
{
    chat_.chatType = 0;
    chat_.toId = uid;
    toName_ = nickname;
}

ChatViewController::~ChatViewController()
{
    moreTargets_.reset();
    NotificationCenterFactory::blockUserComplete_REMOVE(this);
    NotificationCenterFactory::friendRemarkChanged_REMOVE(this);
}

void ChatViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("ChatViewController"), [](const ScreenArguments& args) {
        return new ChatViewController(args.values.value(0).toString(), args.values.value(1).toString());
    });
}

void ChatViewController::viewDidLoad()
{
    ChatRootViewController::viewDidLoad();
    setupCustomNavBar();
    initToFriend();
    initAvatarImage();
    QPointer<ChatViewController> weak(this);
    NotificationCenterFactory::blockUserComplete_ADD(this, [weak](const Notification& n) {
        if (weak && NotificationCenterFactory::postedObject(n).toString() == weak->toId())
            weak->customNavBackTapped(false);
    });
    NotificationCenterFactory::friendRemarkChanged_ADD(this, [weak](const Notification& n) {
        const auto user = NotificationCenterFactory::postedObject(n).value<std::shared_ptr<UserEntity>>();
        if (weak && user && user->user_uid() == weak->toId()) {
            weak->toName_ = user->getNickNameWithRemark();
            weak->setTitle(weak->toName_);
            weak->titleLabel_->setText(weak->toName_);
        }
    });
}

void ChatViewController::setupCustomNavBar()
{
    const ChatTitleBar bar
        = ChatTitleBar::install(topExtraContainer(), toName_, QStringLiteral("···"), QStringLiteral("chat.info"));
    navBar_ = bar.bar;
    titleLabel_ = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { customNavBackTapped(true); });
    connect(bar.right, &QPushButton::clicked, this, [this] { customNavFriendInfoTapped(); });
}

void ChatViewController::customNavBackTapped(bool animated)
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(animated);
}

void ChatViewController::customNavFriendInfoTapped()
{
    if (toId().isEmpty())
        return;
    automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
    ViewControllerFactory::goChatInfoViewController(navigationController(), toId(), toName_);
}

void ChatViewController::initToFriend()
{
    if (toId().isEmpty()) {
        Toast::showText(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_open_friend_failed")), view());
        return;
    }
    setTitle(toName_);
    titleLabel_->setText(toName_);
    const auto provider = IMClientManager::sharedInstance().getMessagesProvider();
    if (!provider)
        return;
    bindMessages(provider->openMessages(toId()), provider);
    startTextInput();
    initMoreContentView();
}

void ChatViewController::initMoreContentView()
{
    QPointer<ChatViewController> weak(this);
    moreTargets_ = ChatMorePanel::install(
        this, ChatMorePanel::commonItems() << ChatMorePanel::redPacketItem(), [weak](int actionId) {
            if (weak)
                weak->didSelecteMoreMenuItem(actionId);
        });
}

void ChatViewController::didSelecteMoreMenuItem(int actionId)
{
    if (actionId == ChatMoreTargets::RedPacket) {
        // The keyboard goes; the panel stays until the sheet is done.
        inputArea()->composer()->clearFocus();
        openRedPacketSend();
        return;
    }
    if (ChatMorePanel::openScreenItem(this, actionId))
        return;
    if (!moreTargets_->open(actionId, navigationController()))
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("general_not_open_yet")), this);
    inputArea()->hideBottomBox();
}

QImage ChatViewController::createRedPacketIcon()
{
    return ChatMorePanel::createRedPacketIcon();
}

void ChatViewController::openRedPacketSend()
{
    if (toId().isEmpty())
        return;
    // Checked before anything is paid, as the send checks it: a packet paid
    // for a chat its message cannot reach (no longer a friend, a store that
    // failed) would be money gone with nothing to claim or send again.
    if (!ChatSendFlow::receiverName(ChatSendFlow::Family::Friend, toId(), toName_))
        return;
    QPointer<ChatViewController> weak(this);
    ChatRedPacketViews::current().showSingleSendSheet(
        toId(),
        [weak, toId = toId(), toName = toName_](const QString& json) {
            Log::info(QStringLiteral("【红包】发送成功: redPacketJson=%1").arg(json));
            addRedPacketMessageToList(toId, toName, json, weak);
        },
        navigationController());
}

void ChatViewController::addRedPacketMessageToList(
    const QString& toId, const QString& toName, const QString& packetJson, QPointer<ChatViewController> chat)
{
    if (packetJson.isEmpty())
        return;
    // Listed and stored like any own message: in flight until acknowledged,
    // failed (and shown so) when it could not go out.
    ChatSendFlow::Request request;
    request.family = ChatSendFlow::Family::Friend;
    request.msgType = 10;
    request.toId = toId;
    request.toName = toName;
    request.content = packetJson;
    request.fp = Protocal::genFingerPrint();
    request.makeModel
        = [packetJson](const QString& fp) { return CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(packetJson, fp); };
    ChatSendFlow::send(std::move(request), [chat](const QVariant&, const QVariant&) {
        if (chat)
            chat->finishSendingMessage();
    });
}

void ChatViewController::initAvatarImage()
{
    QPointer<ChatViewController> weak(this);
    avatars_.loadOwn(senderId(), QStringLiteral("ChatViewController-MyAvatar"), this, [weak] {
        if (weak)
            weak->refreshCollectionView();
    });
}

QImage ChatViewController::avatarImageFor(const CVXMessage& message) const
{
    return avatars_.imageFor(
        const_cast<ChatViewController*>(this), message.senderId,
        [uid = message.senderId] {
            const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
            const auto friendInfo = roster ? roster->getFriendInfoByUid2(uid) : nullptr;
            return friendInfo ? friendInfo->userAvatarFileName() : QString();
        },
        QStringLiteral("ChatViewController-AI"));
}

void ChatViewController::viewWillAppear(bool animated)
{
    ChatRootViewController::viewWillAppear(animated);
    IMClientManager& im = IMClientManager::sharedInstance();
    im.setCurrentFrontChattingUserUID(toId());
    if (const auto alarms = im.getAlarmsProvider()) {
        alarms->resetFlagNum(kAlarmTypeFriend, toId(), 0, true);
        NotificationCenterFactory::refreshMainPageTotalUnread_POST();
    }
}

void ChatViewController::viewDidDisappear(bool animated)
{
    IMClientManager::sharedInstance().setCurrentFrontChattingUserUID(QString());
    ChatRootViewController::viewDidDisappear(animated);
}

void ChatViewController::deallocImpl()
{
    moreTargets_.reset();
    ChatRootViewController::deallocImpl();
    NotificationCenterFactory::blockUserComplete_REMOVE(this);
    NotificationCenterFactory::friendRemarkChanged_REMOVE(this);
}
