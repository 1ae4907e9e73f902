#include "chat/ChatViewController.h"

#include "chat/ChatIcons.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/more/ChatMoreTargets.h"
#include "im/store/LocationMeta.h"
#include "chat/more/kmMoreMenuView.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QListView>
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

void ChatViewController::setHighlightOnceMsgFingerprint(const QString& fingerprint)
{
    setHighlightOnceMsgFingerprintValue(fingerprint);
    if (isViewLoaded() && !fingerprint.isEmpty())
        doHighlightOnceMessage();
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
    QWidget* bar = topExtraContainer();
    navBar_ = bar;
    bar->setObjectName(QStringLiteral("chat.navBar"));
    bar->setFixedHeight(NavigationController::kBarHeight);
    bar->setStyleSheet(QStringLiteral("#chat\\.navBar { background: rgb(237, 237, 237); "
                                      "border-bottom: 1px solid rgba(0, 0, 0, 20); }"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 8, 0);
    auto* back = new QPushButton(QStringLiteral("‹"), bar);
    back->setObjectName(QStringLiteral("chat.back"));
    back->setFixedSize(60, 44);
    back->setFlat(true);
    back->setStyleSheet(QStringLiteral("QPushButton { font-size: 26px; border: none; text-align: left; "
                                       "padding-left: 12px; }"));
    titleLabel_ = new QLabel(toName_, bar);
    titleLabel_->setObjectName(QStringLiteral("chat.title"));
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: black;"));
    auto* info = new QPushButton(QStringLiteral("···"), bar);
    info->setObjectName(QStringLiteral("chat.info"));
    info->setFixedSize(44, 44);
    info->setFlat(true);
    info->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; border: none; }"));
    row->addWidget(back);
    row->addWidget(titleLabel_, 1);
    row->addWidget(info);
    connect(back, &QPushButton::clicked, this, [this] { customNavBackTapped(true); });
    connect(info, &QPushButton::clicked, this, [this] { customNavFriendInfoTapped(); });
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
        Toast::showText(QStringLiteral("切换到好友的聊天界面失败了，原因是好友信息数据不存在！"), view());
        return;
    }
    setTitle(toName_);
    titleLabel_->setText(toName_);
    const auto provider = IMClientManager::sharedInstance().getMessagesProvider();
    if (!provider)
        return;
    bindMessages(provider->getMessages(toId()), provider);
    startTextInput();
    initMoreContentView();
}

void ChatViewController::initMoreContentView()
{
    if (!textInput())
        return;
    moreTargets_ = std::make_unique<ChatMoreTargets>(this, textInput());
    QPointer<ChatViewController> screen(this);
    moreTargets_->sendImage = [screen](const QImage& image, const QString& tag) {
        if (screen)
            screen->processImagePickerComplete(image, tag);
    };
    moreTargets_->sendImages = [screen](const QList<QImage>& images, const QString& tag) {
        if (screen)
            screen->processImagePickerCompleteArray(images, tag);
    };
    moreTargets_->sendVideo = [screen](const QString& path, int duration, const QString& tag) {
        if (screen)
            screen->processVideoPickerComplete(path, duration, tag);
    };
    struct Item {
        const char* icon;
        const char* title;
        int id;
    };
    const Item items[] = {
        { "chatting_more_func_img", "照片", ChatMoreTargets::Album },
        { "chatting_more_func_camra", "拍照", ChatMoreTargets::Camera },
        { "chatting_more_func_file", "大文件", ChatMoreTargets::BigFile },
        { "chatting_more_func_shortvideo", "短视频", ChatMoreTargets::ShortVideo },
        { "chatting_more_func_location", "位置", ChatMoreTargets::Location },
        { "chatting_more_func_user", "个人名片", ChatMoreTargets::UserCard },
        { "chatting_more_func_group", "群名片", ChatMoreTargets::GroupCard },
    };
    QList<kmMoreMenuItem> menu;
    for (const Item& item : items) {
        const QIcon icon = ChatIcons::icon(QString::fromLatin1(item.icon), QSize(60, 60));
        menu.append(kmMoreMenuItem { icon, icon, QString::fromUtf8(item.title), item.id });
    }
    const QIcon redPacket(QPixmap::fromImage(createRedPacketIcon()));
    menu.append(kmMoreMenuItem { redPacket, redPacket, QStringLiteral("红包"), ChatMoreTargets::RedPacket });
    kmMoreMenuView* panel = inputArea()->moreMenu();
    panel->setShareMenuItems(menu);
    QPointer<ChatViewController> weak(this);
    panel->didSelecteMoreMenuItem = [weak](const kmMoreMenuItem& item, int) {
        if (weak)
            weak->didSelecteMoreMenuItem(item.actionId);
    };
}

void ChatViewController::didSelecteMoreMenuItem(int actionId)
{
    if (actionId == ChatMoreTargets::RedPacket) {
        // The keyboard goes; the panel stays until the sheet is done.
        inputArea()->composer()->clearFocus();
        openRedPacketSend();
        return;
    }
    if (actionId == ChatMoreTargets::BigFile || actionId == ChatMoreTargets::ShortVideo
        || actionId == ChatMoreTargets::Location) {
        inputArea()->hideBottomBox();
        if (actionId == ChatMoreTargets::BigFile)
            openFilePicker();
        else if (actionId == ChatMoreTargets::Location)
            openLocationChoose();
        else
            openShortVideoRecorder();
        return;
    }
    if (!moreTargets_->open(actionId, navigationController()))
        BasicTool::showAlertInfo(QStringLiteral("此功能暂未开放，敬请关注！"), this);
    inputArea()->hideBottomBox();
}

QImage ChatViewController::createRedPacketIcon()
{
    const qreal scale = 2;
    QImage image(QSize(60, 60) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.9, 0.28, 0.22));
    p.drawRoundedRect(QRectF(0, 0, 60, 60), 12, 12);
    p.setBrush(QColor::fromRgbF(1, 0.85, 0.4));
    p.drawEllipse(QRectF(16, 14, 28, 28));
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor::fromRgbF(0.82, 0.2, 0.15));
    const QString yen = QStringLiteral("¥");
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(yen), metrics.height());
    p.drawText(QRectF((60 - text.width()) / 2, (60 - text.height()) / 2 - 2, text.width(), text.height()),
               Qt::AlignCenter, yen);
    return image;
}

void ChatViewController::openRedPacketSend()
{
    // The sheet belongs to the red packets, which add the paid packet to this
    // chat themselves.
    if (!toId().isEmpty())
        ViewControllerFactory::goRedPacketSendSheetView(navigationController(), toId());
}

void ChatViewController::initAvatarImage()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || me->userAvatarFileName().isEmpty())
        return;
    QPointer<ChatViewController> weak(this);
    FileDownloadHelper::loadUserAvatarWithFileName(me->userAvatarFileName(), senderId(),
        QStringLiteral("ChatViewController-MyAvatar"), [weak](bool ok, const QImage& image) {
            if (weak && ok && !image.isNull()) {
                weak->outgoingAvatar_ = image;
                weak->refreshCollectionView();
            }
        });
}

QImage ChatViewController::avatarImageFor(const CVXMessage& message) const
{
    if (message.senderId == senderId())
        return outgoingAvatar_;
    const QString uid = message.senderId;
    if (uid.isEmpty())
        return {};
    if (const auto it = incomingAvatars_.constFind(uid); it != incomingAvatars_.constEnd())
        return *it;
    if (avatarLoads_.contains(uid))
        return {};
    avatarLoads_.insert(uid);
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const auto friendInfo = roster ? roster->getFriendInfoByUid2(uid) : nullptr;
    const QString fileName = friendInfo ? friendInfo->userAvatarFileName() : QString();
    QPointer<const ChatViewController> weak(this);
    FileDownloadHelper::loadUserAvatarIntelligent(fileName, uid, QStringLiteral("ChatViewController-AI"),
        [weak, uid](bool ok, const QImage& image) {
            if (!weak || !ok || image.isNull())
                return;
            auto* self = const_cast<ChatViewController*>(weak.data());
            self->incomingAvatars_.insert(uid, image);
            self->refreshCollectionView();
        }, true);
    return {};
}

void ChatViewController::didTapAvatar(int row)
{
    const CVXMessage::Ptr m = messageAtRow(row);
    if (!m)
        return;
    if (m->senderId == senderId())
        ViewControllerFactory::goUserViewController(navigationController());
    else
        QueryFriendInfoAsync::gotoWatchUserInfo(toId(), nullptr, navigationController(), view(), this);
}

void ChatViewController::viewWillAppear(bool animated)
{
    ChatRootViewController::viewWillAppear(animated);
    // The screen draws its own title bar.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true);
    IMClientManager& im = IMClientManager::sharedInstance();
    im.setCurrentFrontChattingUserUID(toId());
    if (const auto alarms = im.getAlarmsProvider()) {
        alarms->resetFlagNum(kAlarmTypeFriend, toId(), 0, true);
        NotificationCenterFactory::refreshMainPageTotalUnread_POST();
    }
}

void ChatViewController::viewWillDisappear(bool animated)
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false);
    ChatRootViewController::viewWillDisappear(animated);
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
