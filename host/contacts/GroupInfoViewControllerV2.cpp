#include "contacts/GroupInfoViewControllerV2.h"

#include "app/LanguageManager.h"
#include "contacts/GroupMemberGridCell.h"
#include "contacts/GroupMemberGridModel.h"
#include "contacts/SwitchButton.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

GroupInfoViewControllerV2::GroupInfoViewControllerV2(std::shared_ptr<GroupEntity> group, QObject* parent)
    : GroupInfoScreen(std::move(group), parent)
{
    setObjectName(QStringLiteral("groupInfoV2"));
    if (groupInfoForInit_)
        expectedMemberCount_ = GroupInfoRules::expectedMemberCount(*groupInfoForInit_);
}

void GroupInfoViewControllerV2::viewDidLoad()
{
    GroupInfoScreen::viewDidLoad();
    if (!groupInfoForInit_) {
        Log::error(QStringLiteral("GroupInfoViewControllerV2: groupInfoForInit is nil!"));
        return;
    }
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("group_info_title")));
    setupUI();
    loadGroupMembers();
}

void GroupInfoViewControllerV2::viewWillAppear(bool animated)
{
    GroupInfoScreen::viewWillAppear(animated);
    refreshDatas();
}

QWidget* GroupInfoViewControllerV2::createSwitchRow(const QString& title, SwitchButton** target, const QString& name)
{
    auto* row = new QWidget(content_);
    QHBoxLayout* line = titledRow(row, title, 52, 16, kRowTitleStyle);
    auto* sw = new SwitchButton(row);
    sw->setObjectName(name);
    line->addWidget(sw);
    *target = sw;
    return row;
}

void GroupInfoViewControllerV2::setupUI()
{
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @groupedBackground;")));
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(root);
    scroll_->setObjectName(QStringLiteral("groupInfoV2.scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    content_ = new QWidget;
    content_->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @groupedBackground;")));
    scroll_->setWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(12);

    // 1. Members.
    QWidget* members = createCard(content_);
    auto* membersColumn = static_cast<QVBoxLayout*>(members->layout());
    // The grid sits 16 points in from the card's edges (see GroupMemberGridCell).
    membersColumn->setContentsMargins(16, 8, 16, 8);
    gridModel_ = new GroupMemberGridModel(this);
    membersCollectionView_ = new QListView(members);
    membersCollectionView_->setObjectName(QStringLiteral("groupInfoV2.members"));
    membersCollectionView_->setViewMode(QListView::IconMode);
    membersCollectionView_->setFlow(QListView::LeftToRight);
    membersCollectionView_->setWrapping(true);
    membersCollectionView_->setResizeMode(QListView::Adjust);
    membersCollectionView_->setMovement(QListView::Static);
    membersCollectionView_->setUniformItemSizes(true);
    membersCollectionView_->setSpacing(0);
    membersCollectionView_->viewport()->installEventFilter(this);
    membersCollectionView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    membersCollectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    membersCollectionView_->setSelectionMode(QAbstractItemView::NoSelection);
    membersCollectionView_->setFrameShape(QFrame::NoFrame);
    membersCollectionView_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QListView { background: @white; border: none; }")));
    membersCollectionView_->setModel(gridModel_);
    membersCollectionView_->setItemDelegate(new GroupMemberGridCell(membersCollectionView_));
    membersCollectionView_->setFixedHeight(GroupInfoRules::kMinGridHeight);
    connect(membersCollectionView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (gridModel_->isInvite(index.row()))
            inviteCellTapped();
        else
            memberCellTapped(index.row());
    });
    membersColumn->addWidget(membersCollectionView_);
    // A member list that could not be read is no group of nobody: the grid
    // gives way to the failure and a retry until a load succeeds.
    membersFailed_ = LoadFailedView::standard([this] { loadGroupMembers(); }, members);
    membersFailed_->setFixedHeight(GroupInfoRules::kMinGridHeight);
    membersFailed_->hide();
    membersColumn->addWidget(membersFailed_);
    loadMoreBtn_ = new QPushButton(
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_more_members")), members);
    loadMoreBtn_->setObjectName(QStringLiteral("groupInfoV2.loadMore"));
    loadMoreBtn_->setFlat(true);
    loadMoreBtn_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { border: none; text-align: left; padding: 6px 0px; font-size: 14px; color: @blue46; }")));
    loadMoreBtn_->hide();
    connect(loadMoreBtn_, &QPushButton::clicked, this, [this] { clickLoadMore(); });
    membersColumn->addWidget(loadMoreBtn_);
    column->addWidget(members);

    // 2. Settings.
    QWidget* settings = createCard(content_);
    auto* settingsColumn = static_cast<QVBoxLayout*>(settings->layout());
    QWidget* nameRow
        = createArrowRow(content_, LanguageManager::sharedManager().localizedString(QStringLiteral("group_name")),
            &viewGroupName_, QStringLiteral("groupInfoV2.name"), [this] { clickGroupName(); });
    QWidget* qrRow
        = createArrowRow(content_, LanguageManager::sharedManager().localizedString(QStringLiteral("group_qr")),
            nullptr, QStringLiteral("groupInfoV2.qr"), [this] { clickQr(); });
    QWidget* nickRow = createArrowRow(content_,
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_my_nickname")), &viewNickNameInGroup_,
        QStringLiteral("groupInfoV2.nickname"), [this] { clickNickNameInGroup(); });
    settingsColumn->addWidget(nameRow);
    settingsColumn->addWidget(createDivider(content_));
    settingsColumn->addWidget(qrRow);
    settingsColumn->addWidget(createDivider(content_));
    settingsColumn->addWidget(nickRow);
    settingsColumn->addWidget(createDivider(content_));
    // Tied to no setting (see the notes of the screen): it starts off and does nothing.
    settingsColumn->addWidget(
        createSwitchRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_show_nicknames")),
            &showNicknamesSwitcher_, QStringLiteral("groupInfoV2.showNicknames")));
    settingsColumn->addWidget(createDivider(content_));
    settingsColumn->addWidget(
        createSwitchRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_mute")),
            &imgMsgToneSwitcher_, QStringLiteral("groupInfoV2.msgTone")));
    settingsColumn->addWidget(createDivider(content_));
    settingsColumn->addWidget(
        createSwitchRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_pin_chat")),
            &imgAlwaysTopSwitcher_, QStringLiteral("groupInfoV2.alwaysTop")));
    column->addWidget(settings);

    // 3. No adding friends (owner only).
    layoutNoAddFriend_ = createCard(content_);
    layoutNoAddFriend_->setObjectName(QStringLiteral("groupInfoV2.noAddFriendRow"));
    layoutNoAddFriend_->layout()->addWidget(
        createSwitchRow(LanguageManager::sharedManager().localizedString(QStringLiteral("group_forbid_add_friend")),
            &imgNoAddFriendSwitcher_, QStringLiteral("groupInfoV2.noAddFriend")));
    layoutNoAddFriend_->hide();
    column->addWidget(layoutNoAddFriend_);

    // 4. Notice.
    column->addWidget(createNoticeCard(content_, QStringLiteral("groupInfoV2.notice"), &viewNotice_, 3));

    // 5. Owner.
    QWidget* owner = createCard(content_);
    owner->layout()->addWidget(
        createArrowRow(content_, LanguageManager::sharedManager().localizedString(QStringLiteral("group_owner")),
            &viewOwnerName_, QStringLiteral("groupInfoV2.owner"), [this] { clickOwnerName(); }));
    column->addWidget(owner);

    // 6. Actions.
    QWidget* actions = createCard(content_);
    auto* actionsColumn = static_cast<QVBoxLayout*>(actions->layout());
    actionsColumn->addWidget(createArrowRow(content_,
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_search_history")), nullptr,
        QStringLiteral("groupInfoV2.search"), [this] { clickSearhHistory(); }));
    actionsColumn->addWidget(createDivider(content_));
    actionsColumn->addWidget(createArrowRow(content_,
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_clear_history")), nullptr,
        QStringLiteral("groupInfoV2.clear"), [this] { clickClearHistory(); }));
    layoutIsGroupOwner_btns_ = new TapArea(actions, [this] { clickDismissGroup(); });
    layoutIsGroupOwner_btns_->setObjectName(QStringLiteral("groupInfoV2.ownerBlock"));
    auto* ownerColumn = new QVBoxLayout(layoutIsGroupOwner_btns_);
    ownerColumn->setContentsMargins(0, 0, 0, 0);
    ownerColumn->setSpacing(0);
    ownerColumn->addWidget(createDivider(content_));
    ownerColumn->addWidget(createArrowRow(content_,
        LanguageManager::sharedManager().localizedString(QStringLiteral("member_select_transfer_owner")), nullptr,
        QStringLiteral("groupInfoV2.transfer"), [this] { clickTransferGroup(); }));
    ownerColumn->addWidget(createDivider(content_));
    auto* dismiss = new QLabel(
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss")), layoutIsGroupOwner_btns_);
    dismiss->setObjectName(QStringLiteral("groupInfoV2.dismiss"));
    dismiss->setAlignment(Qt::AlignCenter);
    dismiss->setFixedHeight(52);
    dismiss->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 16px; color: @red65;")));
    ownerColumn->addWidget(dismiss);
    actionsColumn->addWidget(layoutIsGroupOwner_btns_);
    layoutIsGroupMembers_btns_ = new TapArea(actions, [this] { clickExitGroup(); });
    layoutIsGroupMembers_btns_->setObjectName(QStringLiteral("groupInfoV2.memberBlock"));
    auto* memberColumn = new QVBoxLayout(layoutIsGroupMembers_btns_);
    memberColumn->setContentsMargins(0, 0, 0, 0);
    memberColumn->setSpacing(0);
    memberColumn->addWidget(createDivider(content_));
    auto* quit = new QLabel(
        LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit")), layoutIsGroupMembers_btns_);
    quit->setObjectName(QStringLiteral("groupInfoV2.quit"));
    quit->setAlignment(Qt::AlignCenter);
    quit->setFixedHeight(52);
    quit->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 16px; color: @red65;")));
    memberColumn->addWidget(quit);
    actionsColumn->addWidget(layoutIsGroupMembers_btns_);
    column->addWidget(actions);
    column->addStretch();

    connect(imgMsgToneSwitcher_, &SwitchButton::clicked, this, [this] { switchMsgTone(); });
    connect(imgAlwaysTopSwitcher_, &SwitchButton::clicked, this, [this] { switchAlwysTop(); });
    connect(imgNoAddFriendSwitcher_, &SwitchButton::clicked, this, [this] { switchNoAddFriend(); });
    refreshButtonsVisible();
}

bool GroupInfoViewControllerV2::eventFilter(QObject* watched, QEvent* event)
{
    // Five cells a row on a fixed grid, whatever the width the card gets (the
    // view wraps a cell that would end on its last pixel, hence the one).
    if (membersCollectionView_ && watched == membersCollectionView_->viewport() && event->type() == QEvent::Resize)
        membersCollectionView_->setGridSize(QSize(
            (membersCollectionView_->viewport()->width() - 1) / GroupInfoRules::kColumns, GroupInfoRules::kCellHeight));
    return GroupInfoScreen::eventFilter(watched, event);
}

void GroupInfoViewControllerV2::refreshDatas()
{
    if (!groupInfoForInit_ || !viewGroupName_)
        return;
    viewGroupName_->setText(groupInfoForInit_->g_name());
    viewOwnerName_->setText(groupInfoForInit_->g_owner_name());
    viewNickNameInGroup_->setText(GroupsProvider::getMyNickNameInGroup(groupInfoForInit_->nickname_ingroup()));
    viewNotice_->setText(GroupInfoRules::isNoticeEmpty(groupInfoForInit_->g_notice())
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("group_no_notice"))
            : groupInfoForInit_->g_notice());
    refreshAlwaysTopImage();
    refreshMsgToneImage();
    showNoAddFriend(groupInfoForInit_->isNoAddFriend());
    refreshButtonsVisible();
    gridModel_->setOwnerUid(groupInfoForInit_->g_owner_user_uid());
}

void GroupInfoViewControllerV2::refreshAlwaysTopImage()
{
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    if (imgAlwaysTopSwitcher_ && groupInfoForInit_)
        imgAlwaysTopSwitcher_->setOn(alarms && alarms->isAlwaysTop(AlarmDto::GroupChat, groupInfoForInit_->g_id()));
}

void GroupInfoViewControllerV2::refreshMsgToneImage()
{
    if (imgMsgToneSwitcher_ && groupInfoForInit_)
        imgMsgToneSwitcher_->setOn(!UserDefaultsToolKits::isChatMsgToneOpen(groupInfoForInit_->g_id()));
}

void GroupInfoViewControllerV2::showNoAddFriend(bool v)
{
    if (imgNoAddFriendSwitcher_)
        imgNoAddFriendSwitcher_->setOn(v);
}

void GroupInfoViewControllerV2::refreshButtonsVisible()
{
    const bool owner = localUserIsGroupOwner();
    layoutIsGroupOwner_btns_->setVisible(owner);
    layoutNoAddFriend_->setVisible(owner);
    layoutIsGroupMembers_btns_->setVisible(!owner);
}

void GroupInfoViewControllerV2::loadGroupMembers()
{
    if (isLoadingMembers_ || !groupInfoForInit_ || groupInfoForInit_->g_id().isEmpty())
        return;
    isLoadingMembers_ = true;
    QPointer<GroupInfoViewControllerV2> weak(this);
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        groupInfoForInit_->g_id(),
        [weak](bool success, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) {
            DispatchQueue::main().async([weak, success, members] {
                if (!weak)
                    return;
                // Cleared on every ending, a failed transport included, so a
                // later result can load again.
                weak->isLoadingMembers_ = false;
                const bool failed = !success && weak->memberList_.isEmpty();
                weak->membersFailed_->setVisible(failed);
                weak->membersCollectionView_->setVisible(!failed);
                if (!success)
                    return;
                weak->memberList_ = members;
                Log::info(QStringLiteral("【群成员列表】加载完成，成员数=%1").arg(members.size()));
                weak->reloadGrid();
                weak->updateTitleWithMemberCount();
            });
        },
        view());
}

void GroupInfoViewControllerV2::reloadGrid()
{
    const int n = int(memberList_.size());
    gridModel_->setMembers(memberList_, groupInfoForInit_ ? groupInfoForInit_->g_owner_user_uid() : QString(),
        GroupInfoRules::visibleMembers(n, isExpanded_));
    updateCollectionViewHeight();
    updateLoadMoreButton();
}

void GroupInfoViewControllerV2::updateCollectionViewHeight()
{
    membersCollectionView_->setFixedHeight(
        GroupInfoRules::gridHeight(gridModel_->rowCount(), membersCollectionView_->width()));
}

void GroupInfoViewControllerV2::updateLoadMoreButton()
{
    const GroupInfoRules::LoadMore state
        = GroupInfoRules::loadMoreButton(int(memberList_.size()), expectedMemberCount_, isExpanded_);
    loadMoreBtn_->setVisible(!state.hidden);
    if (!state.hidden)
        loadMoreBtn_->setText(state.title);
}

void GroupInfoViewControllerV2::updateTitleWithMemberCount()
{
    setTitle(GroupInfoRules::titleWithMemberCount(int(memberList_.size()), expectedMemberCount_));
}

void GroupInfoViewControllerV2::clickLoadMore()
{
    isExpanded_ = !isExpanded_;
    reloadGrid();
}

void GroupInfoViewControllerV2::memberCellTapped(int position)
{
    if (!groupInfoForInit_)
        return;
    if (groupInfoForInit_->isNoAddFriend() && !localUserIsGroupOwner())
        return;
    const auto member = gridModel_->memberAt(position);
    if (!member)
        return;
    QueryFriendInfoAsync::gotoWatchUserInfo(member->user_uid(), nullptr, navigationController(), view(), this);
}

void GroupInfoViewControllerV2::memberCountChanged()
{
    if (groupInfoForInit_)
        expectedMemberCount_ = GroupInfoRules::expectedMemberCount(*groupInfoForInit_);
    refreshDatas();
    loadGroupMembers();
}
