#include "contacts/GroupMemberViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "contacts/GroupMemberListModel.h"
#include "contacts/GroupMemberRowDelegate.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/NavigationController.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

std::shared_ptr<GroupEntity> groupOf(const QString& gid)
{
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    return groups && !gid.isEmpty() ? groups->getGroupInfoByGid(gid) : nullptr;
}

std::shared_ptr<GroupMemberEntity> constructFromRosterElement(const UserEntity& user, const QString& gid)
{
    auto member = std::make_shared<GroupMemberEntity>();
    member->setG_id(gid);
    member->setUser_uid(user.user_uid());
    member->setNickname(user.nickname());
    member->setUserAvatarFileName(user.userAvatarFileName());
    return member;
}

QList<std::shared_ptr<UserEntity>> friendsData()
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    return roster ? roster->getFriendsData().getDataList() : QList<std::shared_ptr<UserEntity>>();
}

// [gid, uid, nickname] per record, as the group calls take them.
QVariantList getSelectedItemsSimple(const QList<std::shared_ptr<GroupMemberEntity>>& members)
{
    QVariantList rows;
    for (const auto& m : members)
        rows << QVariant(QVariantList { m->g_id(), m->user_uid(), m->nickname() });
    return rows;
}

QList<std::shared_ptr<UserEntity>> asUsers(const QList<std::shared_ptr<GroupMemberEntity>>& members)
{
    QList<std::shared_ptr<UserEntity>> users;
    for (const auto& m : members) {
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(m->user_uid());
        user->setNickname(GroupsProvider::getNickNameInGroup(m->nickname(), m->nickname_ingroup()));
        users << user;
    }
    return users;
}

void showOkToast(const QString& key)
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showUserDefineToast_OK(text(key));
}
} // namespace

GroupMemberViewController::GroupMemberViewController(int usedFor, const QString& gid, bool isGroupOwner,
    const QString& defaultSelectedUid, bool noAddFriend, QObject* parent)
    : ViewController(parent)
    , usedForForInit_(usedFor)
    , gidForInit_(gid)
    , isGroupOwnerForInit_(isGroupOwner)
    , defaultSelectedUidForInit_(defaultSelectedUid)
    , noAddFriendForInit_(noAddFriend)
{
    setObjectName(QStringLiteral("GroupMemberViewController"));
    Log::info(
        QStringLiteral("【群成员查看】Intent传进来的参数：usedForForInit=%1, gidForInit=%2, isGroupOwnerForInit=%3")
            .arg(usedFor)
            .arg(gid)
            .arg(int(isGroupOwner)));
}

void GroupMemberViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("GroupMemberViewController"), [](const ScreenArguments& a) {
        return new GroupMemberViewController(a.values.value(0).toInt(), a.values.value(1).toString(),
            a.values.value(2).toBool(), a.values.value(3).toString(), a.values.value(4).toBool());
    });
}

BarButtonItem GroupMemberViewController::createCunstomNavigationBuntton(
    const QString& title, std::function<void()> action, bool enabled)
{
    BarButtonItem item { title, {}, std::move(action), enabled };
    item.styleSheet = hostpalette::sheet(
        QStringLiteral("QToolButton { background: @red47; color: @white; border: none; border-radius: 10px;"
                       " font-size: 13px; margin: 7px 0; min-width: 55px; max-width: 55px; padding: 0 2px; }"
                       "QToolButton:disabled { color: @whiteAlpha59; }"));
    return item;
}

void GroupMemberViewController::updateCurrentGroupMemberGroupAfterSubmit(const QString& gid, int deltaCount)
{
    if (const auto group = groupOf(gid))
        group->setG_member_count(GroupMemberRules::memberCountAfter(group->g_member_count(), deltaCount));
}

void GroupMemberViewController::viewDidLoad()
{
    initGUI();
    refreshUI(true);
    loadDatas();
}

void GroupMemberViewController::initGUI()
{
    setTitle(text(GroupMemberRules::titleKey(usedForForInit_, isGroupOwnerForInit_)));
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);

    model_ = new GroupMemberListModel(this);
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const auto group = groupOf(gidForInit_);
    model_->setContext({ usedForForInit_, isGroupOwnerForInit_, noAddFriendForInit_, me ? me->user_uid() : QString(),
        group ? group->g_owner_user_uid() : QString() });
    tableView_ = new QListView(root);
    tableView_->setObjectName(QStringLiteral("groupMember.list"));
    tableView_->setModel(model_);
    delegate_ = new GroupMemberRowDelegate(tableView_);
    tableView_->setItemDelegate(delegate_);
    tableView_->setUniformItemSizes(true);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setFrameShape(QFrame::NoFrame);
    connect(delegate_, &GroupMemberRowDelegate::rowTapped, this, [this](const QModelIndex& i) { rowTapped(i.row()); });
    connect(delegate_, &GroupMemberRowDelegate::avatarTapped, this,
        [this](const QModelIndex& i) { clickAvatarEvent(i.row()); });
    column->addWidget(tableView_);

    layoutTableEmptyHint_ = new QLabel(text(QStringLiteral("group_member_empty")), root);
    layoutTableEmptyHint_->setObjectName(QStringLiteral("groupMember.empty"));
    layoutTableEmptyHint_->setAlignment(Qt::AlignCenter);
    layoutTableEmptyHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey60;")));
    column->addWidget(layoutTableEmptyHint_);
    loadFailed_ = LoadFailedView::standard([this] { loadDatas(); }, root);
    loadFailed_->hide();
    column->addWidget(loadFailed_);
    setOkButtonForSelected(0);
}

void GroupMemberViewController::loadDatas()
{
    if (usedForForInit_ == GroupMemberRules::kCreate) {
        QList<GroupMemberListModel::Member> members;
        for (const auto& user : friendsData()) {
            auto member = constructFromRosterElement(*user, gidForInit_);
            if (!defaultSelectedUidForInit_.isEmpty() && member->user_uid() == defaultSelectedUidForInit_) {
                member->setSelected(true);
                member->setEditable(false);
            }
            members << member;
        }
        model_->setMembers(members);
        refreshUI(false);
        return;
    }
    QPointer<GroupMemberViewController> weak(this);
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        gidForInit_,
        [weak](bool success, QList<std::shared_ptr<GroupMemberEntity>> returned, RestOutcome) {
            if (!weak)
                return;
            if (!success) {
                // Not an empty group: the members are unknown until a retry reads them.
                weak->loadFailed_->show();
                BasicTool::showAlertError(text(QStringLiteral("general_load_failed")), weak);
                return;
            }
            GroupMemberViewController* self = weak;
            self->loadFailed_->hide();
            if (self->usedForForInit_ == GroupMemberRules::kViewMembers) {
                self->model_->setMembers(returned);
            } else if (self->usedForForInit_ == GroupMemberRules::kInvite) {
                QSet<QString> inGroup;
                for (const auto& m : returned)
                    inGroup.insert(m->user_uid());
                QList<GroupMemberListModel::Member> missing;
                if (!returned.isEmpty())
                    for (const auto& user : friendsData())
                        if (!inGroup.contains(user->user_uid()))
                            missing << constructFromRosterElement(*user, self->gidForInit_);
                self->model_->setMembers(missing);
            } else if (!returned.isEmpty() && !self->model_->context().myUid.isEmpty()) {
                for (int i = 0; i < returned.size(); ++i)
                    if (returned.at(i)->user_uid() == self->model_->context().myUid) {
                        returned.removeAt(i);
                        break;
                    }
                self->model_->setMembers(returned);
            }
            self->refreshUI(false);
        },
        view());
}

void GroupMemberViewController::refreshUI(bool hideEmptyHint)
{
    Log::info(QStringLiteral("【群成员管理界面】界面刷新了哦！"));
    const bool empty = model_->rowCount() == 0;
    tableView_->setVisible(!empty);
    layoutTableEmptyHint_->setVisible(empty && !hideEmptyHint);
    setOkButtonForSelected(model_->selectedCount());
}

QString GroupMemberViewController::okButtonTitle() const
{
    return GroupMemberRules::okButtonTitle(usedForForInit_, isGroupOwnerForInit_, model_->selectedCount());
}

void GroupMemberViewController::setOkButtonForSelected(int n)
{
    okEnabled_ = n >= 1 && !saving_.running();
    if (!GroupMemberRules::showsOkButton(usedForForInit_, isGroupOwnerForInit_)) {
        setRightBarButtonItem({});
        return;
    }
    setRightBarButtonItem(createCunstomNavigationBuntton(
        GroupMemberRules::okButtonTitle(usedForForInit_, isGroupOwnerForInit_, n), [this] { doSave(); }, okEnabled_));
}

void GroupMemberViewController::redrawOkButton()
{
    setOkButtonForSelected(model_->selectedCount());
}

void GroupMemberViewController::rowTapped(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    if (!GroupMemberRules::showCheckBox(usedForForInit_, isGroupOwnerForInit_)) {
        // Looking only: the member's profile, also where adding friends is forbidden.
        QueryFriendInfoAsync::gotoWatchUserInfo(
            model_->members().at(row)->user_uid(), nullptr, navigationController(), view(), this);
        return;
    }
    if (model_->tap(row))
        refreshUI(false);
}

void GroupMemberViewController::clickAvatarEvent(int row)
{
    if (row < 0 || row >= model_->rowCount() || !GroupMemberRules::showsIds(noAddFriendForInit_, isGroupOwnerForInit_))
        return;
    QueryFriendInfoAsync::doIt(
        false, QString(), model_->members().at(row)->user_uid(), view(), navigationController(), true);
}

void GroupMemberViewController::doSave()
{
    if (saving_.running())
        return;
    switch (usedForForInit_) {
    case GroupMemberRules::kCreate:
        saveCreate();
        break;
    case GroupMemberRules::kViewMembers:
        saveRemove();
        break;
    case GroupMemberRules::kInvite:
        saveInvite();
        break;
    default:
        saveTransfer();
        break;
    }
}

void GroupMemberViewController::saveCreate()
{
    const QList<GroupMemberListModel::Member> selected = model_->selectedMembers();
    if (selected.isEmpty()) {
        showInfo(QStringLiteral("group_create_none"));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    QList<std::shared_ptr<GroupMemberEntity>> members = selected;
    auto self = std::make_shared<GroupMemberEntity>();
    self->setUser_uid(me->user_uid());
    self->setNickname(GroupsProvider::getMyNickNameInGroupEx(gidForInit_));
    self->setUserAvatarFileName(me->userAvatarFileName());
    members << self;
    QPointer<GroupMemberViewController> weak(this);
    HttpRestHelper::sharedInstance().submitCreateGroupToServer(me->user_uid(), me->nickname(), members,
        saving_.start(this,
            [weak, selected](bool success, std::shared_ptr<GroupEntity> group, RestOutcome) {
                if (!weak)
                    return;
                if (!success || !group || group->g_id().isEmpty()) {
                    BasicTool::showAlertError(text(QStringLiteral("group_create_failed")), weak);
                    return;
                }
                if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
                    groups->putGroup(group);
                BasicTool::showUserDefintToast(text(QStringLiteral("group_create_ok_view")), weak->view());
                GChatDataHelper::addSystenInfo_inviteMembersSucessForLocalUser(
                    asUsers(selected), group->g_id(), group->g_name());
                ViewControllerFactory::goGroupChattingViewController(
                    weak->navigationController(), group->g_id(), group->g_name(), false, true, QString());
                showOkToast(QStringLiteral("group_create_ok"));
            }),
        view());
}

void GroupMemberViewController::saveRemove()
{
    if (!isGroupOwnerForInit_)
        return;
    const QList<GroupMemberListModel::Member> selected = model_->selectedMembers();
    if (selected.isEmpty()) {
        showInfo(QStringLiteral("group_remove_none"));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!groupOf(gidForInit_) || !me)
        return;
    HttpRestHelper::sharedInstance().submitDeleteOrQuitGroupToServer(me->user_uid(), me->nickname(), gidForInit_,
        getSelectedItemsSimple(selected), membersChangedDone(true, selected), view());
}

void GroupMemberViewController::saveInvite()
{
    const QList<GroupMemberListModel::Member> selected = model_->selectedMembers();
    if (selected.isEmpty()) {
        showInfo(QStringLiteral("group_invite_none"));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    HttpRestHelper::sharedInstance().submitInviteToGroupToServer(me->user_uid(), me->nickname(), gidForInit_,
        getSelectedItemsSimple(selected), membersChangedDone(false, selected), view());
}

HttpRestHelper::TextDone GroupMemberViewController::membersChangedDone(
    bool removing, const QList<std::shared_ptr<GroupMemberEntity>>& selected)
{
    QPointer<GroupMemberViewController> weak(this);
    const QString gid = gidForInit_;
    return saving_.start(this, [weak, gid, selected, removing](bool success, const QString& value, RestOutcome) {
        if (!weak)
            return;
        if (!success || value != QStringLiteral("1")) {
            weak->showInfo(QStringLiteral("general_save_failed_network"));
            return;
        }
        const int n = int(selected.size());
        updateCurrentGroupMemberGroupAfterSubmit(gid, removing ? -n : n);
        const auto group = groupOf(gid);
        if (group) {
            if (removing)
                GChatDataHelper::addSystenInfo_removeMembersSucessForLocalUser(asUsers(selected), gid, group->g_name());
            else
                GChatDataHelper::addSystenInfo_inviteMembersSucessForLocalUser(asUsers(selected), gid, group->g_name());
            NotificationCenterFactory::resetGroupAvatarCache_POST(gid);
        }
        // The server made the change, whether or not this device holds the
        // group: the screen says so and closes, or a second confirm would
        // invite the same friends again.
        showOkToast(removing ? QStringLiteral("general_delete_ok") : QStringLiteral("group_invite_ok"));
        weak->doBack(true);
    });
}

void GroupMemberViewController::saveTransfer()
{
    const QList<GroupMemberListModel::Member> selected = model_->selectedMembers();
    const auto group = groupOf(gidForInit_);
    if (selected.isEmpty() || !group) {
        showInfo(QStringLiteral("group_transfer_none"));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    const auto target = selected.first();
    const QString newOwnerName = GroupsProvider::getNickNameInGroup(target->nickname(), target->nickname_ingroup());
    Log::info(QStringLiteral("[GroupMemberViewController]【转让群主-DEBUG-B】HTTP请求已经提交了！！！"));
    QPointer<GroupMemberViewController> weak(this);
    const QString gid = gidForInit_;
    HttpRestHelper::sharedInstance().submitTransferGroupToServer(me->user_uid(), target->user_uid(), newOwnerName, gid,
        saving_.start(this,
            [weak, gid, target, newOwnerName](bool success, const QString& value, RestOutcome) {
                if (!weak)
                    return;
                const QString failure = GroupMemberRules::transferReplyKey(success, value);
                if (!failure.isEmpty()) {
                    const bool named = failure == QStringLiteral("group_transfer_not_member");
                    BasicTool::showAlertInfo(named ? text(failure).arg(newOwnerName) : text(failure), weak);
                    return;
                }
                if (const auto stored = groupOf(gid)) {
                    stored->setG_owner_user_uid(target->user_uid());
                    stored->setG_owner_name(newOwnerName);
                    weak->isGroupOwnerForInit_ = false;
                    GChatDataHelper::addSystenInfo_transferSucessForLocalUser(newOwnerName, gid, stored->g_name());
                }
                showOkToast(QStringLiteral("group_transfer_ok"));
                weak->doBack(true);
            }),
        view());
}

void GroupMemberViewController::showInfo(const QString& key)
{
    BasicTool::showAlertInfo(text(key), this);
}

void GroupMemberViewController::doBack(bool animated)
{
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewController(animated);
}
