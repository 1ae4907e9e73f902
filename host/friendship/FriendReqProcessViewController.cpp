#include "friendship/FriendReqProcessViewController.h"

#include "app/LanguageManager.h"
#include "friendship/FriendReqProcess.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/store/CMDBody4ProcessFriendRequest.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("FriendReqProcessViewController");

QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}

QPushButton* button(const QString& name, const QString& title, const QString& style, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFixedHeight(50);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    return b;
}
} // namespace

FriendReqProcessViewController::FriendReqProcessViewController(
    std::shared_ptr<UserEntity> friendInfoForInit, QObject* parent)
    : CommonViewController(parent)
    , friendInfoForInit_(std::move(friendInfoForInit))
{
    setObjectName(QStringLiteral("friendReqProcess"));
}

void FriendReqProcessViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("FriendReqProcessViewController"), [](const ScreenArguments& a) {
        auto user = a.user ? a.user : a.values.value(0).value<std::shared_ptr<UserEntity>>();
        return new FriendReqProcessViewController(std::move(user));
    });
}

void FriendReqProcessViewController::viewDidLoad()
{
    setTitle(text("friend_req_process_title"));
    initGUI();
    initViewsData();
}

void FriendReqProcessViewController::initGUI()
{
    QWidget* root = view();
    fillBackground(root, hostpalette::white);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 30, 20, 30);
    layout->setSpacing(12);

    viewFace_ = new QLabel(root);
    viewFace_->setObjectName(QStringLiteral("friendReqProcess.avatar"));
    viewFace_->setFixedSize(60, 60);
    layout->addWidget(viewFace_, 0, Qt::AlignHCenter);
    viewNickname_ = new QLabel(root);
    viewNickname_->setObjectName(QStringLiteral("friendReqProcess.nickname"));
    viewNickname_->setTextFormat(Qt::PlainText);
    viewNickname_->setAlignment(Qt::AlignCenter);
    viewNickname_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey11; font-size: 18px;")));
    layout->addWidget(viewNickname_);
    viewUid_ = new QLabel(root);
    viewUid_->setObjectName(QStringLiteral("friendReqProcess.uid"));
    viewUid_->setTextFormat(Qt::PlainText);
    viewUid_->setAlignment(Qt::AlignCenter);
    viewUid_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 13px;")));
    layout->addWidget(viewUid_);

    // The note, bordered as a card; it starts at the very edge of its box.
    viewBz_ = new QTextEdit(root);
    viewBz_->setObjectName(QStringLiteral("friendReqProcess.note"));
    viewBz_->setReadOnly(true);
    viewBz_->setAcceptRichText(false);
    viewBz_->document()->setDocumentMargin(0);
    viewBz_->setFixedHeight(110);
    viewBz_->setStyleSheet(hostpalette::sheet(QStringLiteral("QTextEdit { border: 1px solid @coolGrey96D; "
                                                             "border-radius: 16px; padding: 12px; color: @grey11; "
                                                             "font-size: 15px; background: @white; }")));
    layout->addWidget(viewBz_);

    btnSeeFriendInfo_ = button(QStringLiteral("friendReqProcess.seeInfo"), text("friend_req_see_info"),
        hostpalette::sheet(QStringLiteral("QPushButton { color: @blue58B; font-size: 15px; border: none; }")), root);
    layout->addWidget(btnSeeFriendInfo_);
    layout->addStretch(1);

    auto* btnContainer = new QWidget(root);
    btnContainer->setObjectName(QStringLiteral("friendReqProcess.buttons"));
    btnContainer->setAttribute(Qt::WA_StyledBackground);
    btnContainer->setStyleSheet(hostpalette::sheet(
        QStringLiteral("#friendReqProcess\\.buttons { border: 1px solid @coolGrey96D; border-radius: 25px; }")));
    auto* buttons = new QHBoxLayout(btnContainer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    btnReject_ = button(QStringLiteral("friendReqProcess.reject"), text("friend_req_reject"),
        hostpalette::sheet(QStringLiteral("QPushButton { color: @coolGrey57; font-size: 16px; border: none; }")),
        btnContainer);
    btnAgree_ = button(QStringLiteral("friendReqProcess.agree"), text("friend_req_agree"),
        hostpalette::sheet(QStringLiteral("QPushButton { color: @blue58B; font-size: 16px; border: none; }")),
        btnContainer);
    buttons->addWidget(btnReject_);
    buttons->addWidget(btnAgree_);
    layout->addWidget(btnContainer);

    connect(btnSeeFriendInfo_, &QPushButton::clicked, this, &FriendReqProcessViewController::clickSeeFriendInfo);
    connect(btnAgree_, &QPushButton::clicked, this, &FriendReqProcessViewController::clickAgree);
    connect(btnReject_, &QPushButton::clicked, this, &FriendReqProcessViewController::clickReject);
}

void FriendReqProcessViewController::initViewsData()
{
    if (!friendInfoForInit_) {
        BasicTool::showAlert(
            text("general_error"), text("friend_req_invalid"), text("general_confirm_btn"), alertParent());
        doBack(true);
        return;
    }
    const UserEntity& requester = *friendInfoForInit_;
    viewNickname_->setText(requester.nickname());
    viewUid_->setText(text("friend_req_uid").arg(requester.user_uid()));
    if (!requester.ex1().isEmpty())
        viewBz_->setPlainText(requester.ex1());
    viewFace_->setPixmap(QPixmap::fromImage(
        BasicTool::imageWithCorner(BasicTool::imageWithColor(hostpalette::coolGrey92, QSize(60, 60)), 30)));
    QPointer<FriendReqProcessViewController> weak(this);
    FileDownloadHelper::loadUserAvatarWithFileName(
        requester.userAvatarFileName(), requester.user_uid(), kTag, [weak](bool ok, const QImage& image) {
            if (weak && ok && !image.isNull())
                weak->viewFace_->setPixmap(QPixmap::fromImage(BasicTool::imageWithCorner(image.scaled(60, 60), 30)));
        });
}

ViewController* FriendReqProcessViewController::alertParent()
{
    if (NavigationController* nav = navigationController())
        return nav;
    return this;
}

void FriendReqProcessViewController::clickSeeFriendInfo()
{
    if (friendInfoForInit_)
        QueryFriendInfoAsync::gotoWatchUserInfo(
            friendInfoForInit_->user_uid(), nullptr, navigationController(), view(), this);
}

namespace {
CMDBody4ProcessFriendRequest processMeta(const UserEntity& requester)
{
    CMDBody4ProcessFriendRequest body;
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    body.localUserUid = me ? me->user_uid() : QString();
    body.localUserNickName = me ? me->nickname() : QString();
    body.srcUserUid = requester.user_uid();
    return body;
}

bool inRoster(const QString& uid)
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    return roster && roster->isUserInRoster(uid);
}
} // namespace

void FriendReqProcessViewController::clickAgree()
{
    if (!friendInfoForInit_)
        return;
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const int limit = FriendReqProcess::friendLimit(me ? me->maxFriend() : QString());
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const QString uid = friendInfoForInit_->user_uid();
    switch (FriendReqProcess::acceptDecision(inRoster(uid), roster ? roster->size() : 0, limit)) {
    case FriendReqProcess::Accept::OverLimit:
        BasicTool::showAlert(text("friend_req_over_limit_title"), FriendReqProcess::overLimitText(limit),
            text("friend_req_confirm"), alertParent());
        return;
    case FriendReqProcess::Accept::AlreadyFriend:
        BasicTool::showAlert(
            text("general_tip"), text("friend_req_already_friend"), text("general_confirm_btn"), alertParent());
        break;
    case FriendReqProcess::Accept::Send:
        break;
    }
    const int code
        = MessageSender::sendProcessAdd_Friend_Req_B_To_Server_AGREEMessage(processMeta(*friendInfoForInit_));
    if (code != 0) {
        BasicTool::showAlert(text("general_error"), FriendReqProcess::acceptFailedText(code),
            text("general_confirm_btn"), alertParent());
        return;
    }
    NavigationController* nav = navigationController();
    BasicTool::showUserDefintToast(text("friend_req_agreed"), nav ? nav->view() : view());
    processedCompelte();
}

void FriendReqProcessViewController::clickReject()
{
    if (!friendInfoForInit_)
        return;
    const UserEntity& requester = *friendInfoForInit_;
    if (inRoster(requester.user_uid()))
        BasicTool::showAlert(
            text("general_tip"), text("friend_req_already_friend"), text("general_confirm_btn"), alertParent());
    const int code = MessageSender::sendProcessAdd_Friend_Req_B_To_Server_REJECTMessage(processMeta(requester));
    if (code != 0) {
        BasicTool::showAlert(text("general_error"),
            FriendReqProcess::rejectFailedText(requester.nickname(), requester.user_uid(), code),
            text("general_confirm_btn"), alertParent());
        return;
    }
    BasicTool::showAlert(text("general_tip"),
        FriendReqProcess::rejectedText(requester.nickname(), requester.user_uid()), text("general_confirm_btn"),
        alertParent());
    processedCompelte();
}

void FriendReqProcessViewController::processedCompelte()
{
    Log::info(QStringLiteral("【%1】好友请求已处理 uid=%2").arg(kTag, friendInfoForInit_->user_uid()));
    NotificationCenterFactory::processCompleteFriendReq_POST(friendInfoForInit_->user_uid());
    doBack(true);
}
