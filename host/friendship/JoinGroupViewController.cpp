#include "friendship/JoinGroupViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("JoinGroupViewController");

QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}

std::shared_ptr<GroupEntity> localGroup(const QString& gid)
{
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    return groups ? groups->getGroupInfoByGid(gid) : nullptr;
}
} // namespace

JoinGroupViewController::JoinGroupViewController(const QString& qrValue, int joinBy, QObject* parent)
    : CommonViewController(parent)
    , invitation_(JoinGroupInvitation::parse(qrValue))
    , joinBy_(joinBy)
{
    setObjectName(QStringLiteral("joinGroup"));
    if (invitation_.gid.isNull() && invitation_.sharedByUid.isNull())
        Log::warn(QStringLiteral("【%1】无效的qrcodeValue=%2，无法完成解析！").arg(kTag, qrValue));
}

void JoinGroupViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("JoinGroupViewController"), [](const ScreenArguments& a) {
        return new JoinGroupViewController(a.values.value(0).toString(), a.values.value(1).toInt());
    });
}

void JoinGroupViewController::viewDidLoad()
{
    initViews();
    if (!invitation_.isValid()) {
        Log::warn(QStringLiteral("【%1】无效的邀请 gid=%2, sharedByUid=%3, joinBy=%4")
                .arg(kTag, invitation_.gid, invitation_.sharedByUid)
                .arg(joinBy_));
        promtAndFinish(text("join_group_invalid"));
        return;
    }
    initDatas();
}

void JoinGroupViewController::initViews()
{
    setTitle(text("join_group_title"));
    QWidget* root = view();
    fillBackground(root, hostpalette::white);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(32, 60, 32, 32);
    layout->setSpacing(12);
    viewIcon_ = new QLabel(root);
    viewIcon_->setObjectName(QStringLiteral("joinGroup.icon"));
    viewIcon_->setFixedSize(80, 80);
    viewIcon_->setPixmap(QPixmap::fromImage(BasicTool::imageWithColor(hostpalette::coolGrey92, QSize(80, 80), 8)));
    layout->addWidget(viewIcon_, 0, Qt::AlignHCenter);
    viewName_ = new QLabel(root);
    viewName_->setObjectName(QStringLiteral("joinGroup.name"));
    viewName_->setTextFormat(Qt::PlainText);
    viewName_->setAlignment(Qt::AlignCenter);
    viewName_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey11; font-size: 18px;")));
    layout->addWidget(viewName_);
    viewDesc_ = new QLabel(root);
    viewDesc_->setObjectName(QStringLiteral("joinGroup.count"));
    viewDesc_->setAlignment(Qt::AlignCenter);
    viewDesc_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 14px;")));
    layout->addWidget(viewDesc_);
    layout->addSpacing(30);
    btnOk_ = new QPushButton(root);
    btnOk_->setObjectName(QStringLiteral("joinGroup.ok"));
    btnOk_->setFixedHeight(46);
    btnOk_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(btnOk_);
    layout->addStretch(1);
    connect(btnOk_, &QPushButton::clicked, this, &JoinGroupViewController::clickOk);
}

void JoinGroupViewController::initDatas()
{
    QPointer<JoinGroupViewController> weak(this);
    FileDownloadHelper::loadGroupAvatar(invitation_.gid, kTag, [weak](bool ok, const QImage& image) {
        if (weak && ok && !image.isNull())
            weak->viewIcon_->setPixmap(QPixmap::fromImage(BasicTool::imageWithCorner(image.scaled(80, 80), 8)));
    });
    if (const auto group = localGroup(invitation_.gid)) {
        btnOk_->setText(text("join_group_enter"));
        btnOk_->setStyleSheet(hostpalette::sheet(QStringLiteral(
            "QPushButton { background: @coolGrey96F; color: @orange60C; border: none; border-radius: 8px; "
            "font-size: 17px; }")));
        resreshDatas(*group);
    } else {
        btnOk_->setText(text("join_group_join"));
        btnOk_->setStyleSheet(hostpalette::sheet(QStringLiteral(
            "QPushButton { background: @red51; color: @white; border: none; border-radius: 8px; font-size: 17px; }")));
        loadGroupInfo();
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    if (me && me->user_uid() == invitation_.sharedByUid)
        sharedByUser_ = me;
    else if (roster && roster->isUserInRoster2(invitation_.sharedByUid))
        sharedByUser_ = roster->getFriendInfoByUid2(invitation_.sharedByUid);
    else
        loadSharedByUserInfo();
}

void JoinGroupViewController::resreshDatas(const GroupEntity& group)
{
    viewName_->setText(group.g_name());
    viewDesc_->setText(text("join_group_count").arg(group.g_member_count()));
}

void JoinGroupViewController::loadGroupInfo()
{
    QPointer<JoinGroupViewController> weak(this);
    HttpRestHelper::sharedInstance().submitGetGroupInfoToServer(
        invitation_.gid, QString(),
        [weak](bool success, const std::shared_ptr<GroupEntity>& group, RestOutcome) {
            if (!weak || !success)
                return;
            if (!group) {
                weak->promtAndFinish(text("join_group_gone"));
                return;
            }
            weak->groupInfo_ = group;
            weak->resreshDatas(*group);
        },
        view());
}

void JoinGroupViewController::loadSharedByUserInfo()
{
    QPointer<JoinGroupViewController> weak(this);
    const QString uid = invitation_.sharedByUid;
    HttpRestHelper::sharedInstance().submitGetFriendInfoToServer(
        false, QString(), uid,
        [weak, uid](bool success, const std::shared_ptr<UserEntity>& user, RestOutcome) {
            if (success && user) {
                if (weak)
                    weak->sharedByUser_ = user;
                return;
            }
            Log::warn(QStringLiteral("【%1】分享者 %2 的资料查询失败").arg(kTag, uid));
        },
        nullptr);
}

void JoinGroupViewController::clickOk()
{
    if (const auto group = localGroup(invitation_.gid)) {
        openGroupChat(group->g_id(), group->g_name());
        return;
    }
    submitJoinGroup(sharedByUser_ ? sharedByUser_->nickname() : invitation_.sharedByUid);
}

void JoinGroupViewController::openGroupChat(const QString& gid, const QString& gname)
{
    NavigationController* nav = navigationController();
    // Going back to the root first takes this screen off the stack.
    ViewControllerFactory::goGroupChattingViewController(nav, gid, gname, false, true, QString());
    if (nav && nav->viewControllers().contains(this))
        doBack(false);
}

void JoinGroupViewController::submitJoinGroup(const QString& sharedByNickName)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    QPointer<JoinGroupViewController> weak(this);
    HttpRestHelper::sharedInstance().submitInviteToGroupToServer(
        JoinGroupInvitation::srcFrom(joinBy_), invitation_.sharedByUid, sharedByNickName, invitation_.gid,
        JoinGroupInvitation::members(invitation_.gid, me->user_uid(), me->nickname()),
        [weak](bool success, const QString& returned, RestOutcome outcome) {
            if (!weak || outcome == RestOutcome::Transport)
                return;
            const std::shared_ptr<GroupEntity> group = weak->groupInfo_;
            if (!JoinGroupInvitation::joined(success, returned, group != nullptr)) {
                Log::warn(QStringLiteral("【%1】加群失败 success=%2, returnValue=%3, group=%4")
                        .arg(kTag)
                        .arg(success)
                        .arg(returned, group ? group->g_id() : QStringLiteral("null")));
                BasicTool::showAlertInfo(text("join_group_failed"), weak);
                return;
            }
            // The local list holds the group with its new member, then the chat says who joined.
            group->setG_member_count(QString::number(BasicTool::getIntValue(group->g_member_count()) + 1));
            if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
                groups->putGroup(group);
            GChatDataHelper::addSystemInfo_joinGroupSucess(weak->joinBy_ == 1,
                weak->sharedByUser_ ? weak->sharedByUser_->nickname() : QString(), group->g_id(), group->g_name(),
                BasicTool::getIntValue(group->g_member_count()));
            NotificationCenterFactory::resetGroupAvatarCache_POST(group->g_id());
            NavigationController* nav = weak->navigationController();
            BasicTool::showUserDefintToast(text("join_group_done"), nav ? nav->view() : weak->view());
            weak->openGroupChat(group->g_id(), group->g_name());
        },
        view());
}
