#include "companions/FriendReqSendViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/BasicTool.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageSender.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "screens/MoreViewController.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/LimitedTextView.h"
#include "ui/NavigationController.h"
#include "ui/TapArea.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}
} // namespace

FriendReqSendViewController::FriendReqSendViewController(std::shared_ptr<UserEntity> friendInfo, QObject* parent)
    : ViewController(parent)
    , friendInfoForInit_(std::move(friendInfo))
{
    setObjectName(QStringLiteral("FriendReqSendViewController"));
}

void FriendReqSendViewController::install()
{
    ViewControllerFactory::setMaker(
        QStringLiteral("FriendReqSendViewController"), [](const ScreenArguments& a) -> ViewController* {
            return a.user ? new FriendReqSendViewController(a.user) : nullptr;
        });
}

void FriendReqSendViewController::viewDidLoad()
{
    initGUI();
}

void FriendReqSendViewController::initGUI()
{
    setTitle(text(QStringLiteral("friend_request_send_title")));
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(16);

    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    imgAvadar_ = new QLabel;
    imgAvadar_->setObjectName(QStringLiteral("friendReqSend.avatar"));
    imgAvadar_->setFixedSize(60, 60);
    imgAvadar_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @coolGrey96D; border-radius: 30px;")));
    auto* avatarTap = new TapArea(nullptr, [this] { fingerTappedUserAvatar(); });
    avatarTap->setObjectName(QStringLiteral("friendReqSend.avatarTap"));
    avatarTap->setFixedSize(60, 60);
    (new QVBoxLayout(avatarTap))->setContentsMargins(0, 0, 0, 0);
    avatarTap->layout()->addWidget(imgAvadar_);
    head->addWidget(avatarTap);
    auto* names = new QVBoxLayout;
    auto* nickname = new QLabel(friendInfoForInit_->nickname());
    nickname->setObjectName(QStringLiteral("friendReqSend.nickname"));
    nickname->setTextFormat(Qt::PlainText);
    nickname->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 18px; font-weight: 600; color: @grey20;")));
    auto* uid = new QLabel(text(QStringLiteral("general_user_id")).arg(friendInfoForInit_->user_uid()));
    uid->setObjectName(QStringLiteral("friendReqSend.uid"));
    uid->setTextFormat(Qt::PlainText);
    uid->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 14px; color: @grey60;")));
    names->addWidget(nickname);
    names->addWidget(uid);
    head->addLayout(names, 1);
    column->addLayout(head);

    editContent_ = new LimitedTextView;
    editContent_->setObjectName(QStringLiteral("friendReqSend.greeting"));
    editContent_->setup(
        text(QStringLiteral("friend_request_send_placeholder")).arg(friendInfoForInit_->nickname()), kGreetingLimit);
    editContent_->setFixedHeight(140);
    editContent_->document()->setDocumentMargin(0);
    editContent_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QPlainTextEdit { background: @white; border: 1px solid @coolGrey96D; border-radius: 16px;"
                       " padding: 10px; font-size: 15px; color: @grey20; }")));
    column->addWidget(editContent_);

    btnSend_ = new QPushButton(text(QStringLiteral("general_send")));
    btnSend_->setObjectName(QStringLiteral("friendReqSend.send"));
    btnSend_->setFixedHeight(48);
    btnSend_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { background: @red47; color: @white; border: none; border-radius: 24px; font-size: 16px; }"
        " QPushButton:disabled { color: @whiteAlpha50; }")));
    connect(btnSend_, &QPushButton::clicked, this, [this] { doSendRequest(); });
    column->addWidget(btnSend_);
    column->addStretch();
    loadAvatar();
}

void FriendReqSendViewController::loadAvatar()
{
    if (BasicTool::isStringEmpty(friendInfoForInit_->userAvatarFileName()))
        return;
    QPointer<QLabel> avatar(imgAvadar_);
    FileDownloadHelper::loadUserAvatarWithFileName(friendInfoForInit_->userAvatarFileName(),
        friendInfoForInit_->user_uid(), QStringLiteral("FriendReqSendViewController-FriendAvatar"),
        [avatar](bool ok, const QImage& image) {
            if (ok && !image.isNull() && avatar)
                avatar->setPixmap(QPixmap::fromImage(BasicTool::imageWithCorner(
                    image.scaled(60, 60, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation), 30)));
        });
}

void FriendReqSendViewController::fingerTappedUserAvatar()
{
    if (BasicTool::isStringEmpty(friendInfoForInit_->userAvatarFileName())) {
        BasicTool::showAlertInfo(text(QStringLiteral("friend_request_send_no_avatar")), this);
        return;
    }
    MoreViewController::showUserAvatarBigImage(
        friendInfoForInit_->user_uid(), friendInfoForInit_->userAvatarFileName(), this);
}

void FriendReqSendViewController::doSendRequest()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const int maxFriend = me ? BasicTool::getIntValue(me->maxFriend()) : 0;
    QPointer<FriendReqSendViewController> weak(this);
    NavigationController* nav = navigationController();
    // Busy until the server has the request or it was refused: a second tap
    // meanwhile would send it twice.
    btnSend_->setEnabled(false);
    sendAddFriendRequest(
        friendInfoForInit_->user_uid(), friendInfoForInit_->nickname(), maxFriend, editContent_->toPlainText(),
        nav ? nav->view() : nullptr,
        [weak] {
            if (AppDelegate* app = AppDelegate::sharedInstance())
                app->showUserDefineToast_OK(text(QStringLiteral("friend_request_sent")));
            if (!weak)
                return;
            if (NavigationController* n = weak->navigationController(); n && n->topViewController() == weak)
                n->popViewController(true);
        },
        [weak](const QString&) {
            if (weak)
                weak->btnSend_->setEnabled(true);
        });
}

void FriendReqSendViewController::sendAddFriendRequest(const QString& uid, const QString& nickname, int maxFriend,
    const QString& say, QWidget*, std::function<void()> complete, std::function<void(const QString&)> refused)
{
    if (uid.isEmpty())
        return;
    const auto refuse = [&refused](const QString& reason) {
        if (refused)
            refused(reason);
    };
    IMClientUi& ui = IMClientUi::current();
    if (uid == CompanionRecords::localUid()) {
        const QString reason = LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_self"));
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    if (roster && roster->isUserInRoster2(uid)) {
        const QString reason = LanguageManager::sharedManager()
                                   .localizedString(QStringLiteral("friend_request_already_friend"))
                                   .arg(nickname);
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    if (maxFriend >= 1 && roster && roster->size() >= maxFriend) {
        const QString reason
            = LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_limit")).arg(maxFriend);
        ui.showAlert(LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_limit_title")),
            reason, LanguageManager::sharedManager().localizedString(QStringLiteral("general_got_it")));
        refuse(reason);
        return;
    }
    // Sent means the server has it: a packet the core could not hand over,
    // or one it gave up on after its resends, is told as not sent.
    MessageSender::sendAddFriendRequestToServerMessageAsync(
        uid, say, [complete = std::move(complete), refused = std::move(refused)](bool delivered) {
            if (delivered) {
                if (complete)
                    complete();
                return;
            }
            const QString reason
                = LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_send_failed"));
            IMClientUi::current().showAlertWarn(reason);
            if (refused)
                refused(reason);
        });
}
