#include "chat/chat_guest/TempChatViewController.h"

#include "app/LanguageManager.h"
#include "chat/chat_group/GroupChattingViewController.h"
#include "chat/chat_root/ChatMorePanel.h"
#include "chat/chat_root/ChatTitleBar.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/more/ChatMoreTargets.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

TempChatViewController::TempChatViewController(
    const QString& guestUid, const QString& guestName, int maxFriend, QObject* parent)
    : ChatRootViewController(parent)
    , maxFriend_(maxFriend)
{
    chat_.chatType = 1;
    chat_.toId = guestUid;
    toName_ = guestName;
}

TempChatViewController::~TempChatViewController()
{
    moreTargets_.reset();
    NotificationCenterFactory::blockUserComplete_REMOVE(this);
}

void TempChatViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("TempChatViewController"), [](const ScreenArguments& args) {
        return new TempChatViewController(
            args.values.value(0).toString(), args.values.value(1).toString(), args.values.value(2).toInt());
    });
}

void TempChatViewController::viewDidLoad()
{
    ChatRootViewController::viewDidLoad();
    setupCustomNavBar();
    initTopExtraView();
    initToGuest();
    initAvatarImage();
    QPointer<TempChatViewController> weak(this);
    NotificationCenterFactory::blockUserComplete_ADD(this, [weak](const Notification& n) {
        if (weak)
            weak->blockUserComplete(NotificationCenterFactory::postedObject(n).toString());
    });
}

void TempChatViewController::initAvatarImage()
{
    QPointer<TempChatViewController> weak(this);
    avatars_.loadOwn(senderId(), QStringLiteral("TempChatViewController-MyAvatar"), this, [weak] {
        if (weak)
            weak->refreshCollectionView();
    });
}

void TempChatViewController::blockUserComplete(const QString& uid)
{
    if (uid == toId() && navigationController())
        navigationController()->popViewController(false);
}

void TempChatViewController::setupCustomNavBar()
{
    const ChatTitleBar bar
        = ChatTitleBar::install(topExtraContainer(), toName_, QStringLiteral("···"), QStringLiteral("chat.info"));
    titleLabel_ = bar.title;
    connect(bar.back, &QPushButton::clicked, this, [this] { customNavBackTapped(); });
    connect(bar.right, &QPushButton::clicked, this, [this] { gotoGuestInfo(); });
}

void TempChatViewController::customNavBackTapped()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void TempChatViewController::gotoGuestInfo()
{
    ViewControllerFactory::goChatInfoViewController(navigationController(), toId(), toName_);
}

void TempChatViewController::initTopExtraView()
{
    auto* add = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("chat_add_friend")));
    add->setObjectName(QStringLiteral("chat.addFriend"));
    add->resize(50, 22);
    add->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { color: @white; background: @emerald44; border: none; "
                                          "border-radius: 11px; font-size: 10px; font-weight: 600; }")));
    connect(add, &QPushButton::clicked, this, [this] { gotoFriendReqSend(); });
    // From system version 26 on the phone puts the hint in the title's
    // subtitle and leaves the button out; this system has no subtitle, so
    // the strip with the button always shows.
    GroupChattingViewController::attachTopExtraView(this, kHint(), add);
}

void TempChatViewController::gotoFriendReqSend()
{
    QPointer<TempChatViewController> weak(this);
    QueryFriendInfoAsync::doIt(toId(), view(), [weak](bool success, std::shared_ptr<UserEntity> user) {
        if (!weak)
            return;
        if (success && user)
            ViewControllerFactory::goFriendReqSendViewController(weak->navigationController(), user);
        else
            BasicTool::showAlertInfo(kLookupFailed(), weak);
    });
}

void TempChatViewController::initToGuest()
{
    if (toId().isEmpty()) {
        Toast::showText(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_open_stranger_failed")), view());
        return;
    }
    setTitle(toName_);
    const auto provider = IMClientManager::sharedInstance().getMessagesProvider();
    if (!provider)
        return;
    bindMessages(provider->openMessages(toId()), provider);
    startTextInput();
    _initMoreContentView();
}

void TempChatViewController::deInitToGuest()
{
    unbindMessages();
}

void TempChatViewController::_initMoreContentView()
{
    QPointer<TempChatViewController> weak(this);
    moreTargets_ = ChatMorePanel::install(this, ChatMorePanel::commonItems(), [weak](int actionId) {
        if (weak)
            weak->didSelecteMoreMenuItem(actionId);
    });
}

void TempChatViewController::didSelecteMoreMenuItem(int actionId)
{
    if (ChatMorePanel::openScreenItem(this, actionId))
        return;
    if (!moreTargets_ || !moreTargets_->open(actionId, navigationController()))
        BasicTool::showAlertInfo(kNotOpen(), this);
    inputArea()->hideBottomBox();
}

QImage TempChatViewController::avatarImageFor(const CVXMessage& message) const
{
    return avatars_.imageFor(
        const_cast<TempChatViewController*>(this), message.senderId,
        [uid = message.senderId] {
            const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
            return alarms ? alarms->getExtra1String(AlarmDto::StrangerChat, uid) : QString();
        },
        QStringLiteral("TempChatViewController-AI"));
}

void TempChatViewController::viewWillAppear(bool animated)
{
    ChatRootViewController::viewWillAppear(animated);
    IMClientManager& im = IMClientManager::sharedInstance();
    im.setCurrentFrontTempChattingUserUID(toId());
    if (const auto alarms = im.getAlarmsProvider())
        alarms->resetFlagNum(AlarmDto::StrangerChat, toId(), 0, true);
    NotificationCenterFactory::refreshMainPageTotalUnread_POST();
}

void TempChatViewController::viewDidDisappear(bool animated)
{
    IMClientManager::sharedInstance().setCurrentFrontTempChattingUserUID(QString());
    ChatRootViewController::viewDidDisappear(animated);
}

void TempChatViewController::deallocImpl()
{
    moreTargets_.reset();
    ChatRootViewController::deallocImpl();
    deInitToGuest();
    NotificationCenterFactory::blockUserComplete_REMOVE(this);
}
