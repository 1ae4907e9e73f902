#include "screens/TargetChooseViewController.h"

#include "app/LanguageManager.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/client/QueryGroupInfoAsync.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "screens/TargetChooseTableViewCell.h"
#include "screens/TargetListModel.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("【TargetChooseViewController】");
const int kBits[]
    = { TargetSource::LatestChatting, TargetSource::Friend, TargetSource::Group, TargetSource::GroupMember };
} // namespace

TargetChooseViewController::TargetChooseViewController(int supportedTargetSource,
    LatestChattingFilter latestChattingFilter, FriendFilter friendFilter, GroupFilter groupFilter,
    GroupMemberFilter groupMemberFilter, const QVariant& extraObj, const QString& gid, int requestCode,
    UserChooseCompleteDelegate* delegate, QObject* parent)
    : CommonViewController(parent)
    , chooser_(supportedTargetSource)
    , latestChattingFilter_(std::move(latestChattingFilter))
    , friendFilter_(std::move(friendFilter))
    , groupFilter_(std::move(groupFilter))
    , groupMemberFilter_(std::move(groupMemberFilter))
    , extraObjFromItent_(extraObj)
    , gidFromItent_(gid)
    , requestCode_(requestCode)
    , chooseCompleteDelegate_(delegate)
{
    setObjectName(QStringLiteral("targetChoose"));
}

TargetChooseViewController::~TargetChooseViewController() = default;

QWidget* TargetChooseViewController::loadView()
{
    auto* root = new QWidget;
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background-color: @grey96B;")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    search_ = new QLineEdit(root);
    search_->setObjectName(QStringLiteral("targetChoose.search"));
    search_->setPlaceholderText(LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_search")));
    search_->setClearButtonEnabled(true);
    search_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QLineEdit { background: @coolGrey92C; border: none; border-radius: 10px; "
                                          "padding: 8px 12px; font-size: 15px; }")));
    auto* searchBox = new QWidget(root);
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(16, 8, 16, 8);
    searchLayout->addWidget(search_);
    layout->addWidget(searchBox);

    tabBar_ = new QWidget(root);
    tabBar_->setObjectName(QStringLiteral("targetChoose.tabBar"));
    tabBar_->setFixedHeight(40);
    auto* tabsLayout = new QHBoxLayout(tabBar_);
    tabsLayout->setContentsMargins(16, 4, 16, 4);
    tabsLayout->setSpacing(4);
    for (int bit : kBits) {
        auto* tab = new QPushButton(TargetChooser::tabTitle(bit), tabBar_);
        tab->setObjectName(QStringLiteral("targetChoose.tab%1").arg(bit));
        tab->setProperty("tag", bit);
        tab->setCheckable(true);
        tab->setFlat(true);
        connect(tab, &QPushButton::clicked, this, [this, bit] { clickTab(bit); });
        tabsLayout->addWidget(tab);
        tabs_.append(tab);
    }
    layout->addWidget(tabBar_);

    model_ = new TargetListModel(this);
    cell_ = new TargetChooseTableViewCell(this);
    tableView_ = new QListView(root);
    tableView_->setObjectName(QStringLiteral("targetChoose.list"));
    tableView_->setModel(model_);
    tableView_->setItemDelegate(cell_);
    tableView_->setUniformItemSizes(true);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setStyleSheet(hostpalette::sheet(QStringLiteral("QListView { background: @white; }")));
    tableView_->viewport()->installEventFilter(this);
    layout->addWidget(tableView_, 1);

    emptyHint_ = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("target_empty")), root);
    emptyHint_->setObjectName(QStringLiteral("targetChoose.emptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey60; font-size: 14px;")));
    emptyHint_->hide();
    layout->addWidget(emptyHint_, 1);

    // Members that could not be fetched are not a group without members: the
    // list gives way to the failure and a retry until a load succeeds.
    loadFailedView_ = LoadFailedView::standard([this] { loadDatas(currentTab_); }, root);
    loadFailedView_->hide();
    layout->addWidget(loadFailedView_, 1);
    return root;
}

void TargetChooseViewController::viewDidLoad()
{
    BarButtonItem ok { LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")), {},
        [this] { doSave(); } };
    ok.enabled = false;
    setRightBarButtonItem(ok);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        chooser_.setSearchText(text);
        model_->resetTargets(chooser_.shown());
        refreshUI(false);
    });
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (TargetChooseTableViewCell::avatarRect(tableView_->visualRect(index)).contains(pressAt_))
            openInfo(index.row());
        else
            selectRow(index.row());
    });

    if (chooser_.hasNoSource()) {
        setTitle(chooser_.title());
        promtAndFinish(LanguageManager::sharedManager()
                .localizedString(QStringLiteral("target_unsupported_source"))
                .arg(chooser_.supportedTargetSource()));
        refreshUI(true);
        return;
    }
    setTitle(chooser_.title());
    if (chooser_.isSingleSource()) {
        tabBar_->setFixedHeight(0);
        tabBar_->hide();
    }
    refreshUI(true);
    currentTab_ = chooser_.firstSource();
    updateTabs();
    loadDatas(currentTab_);
}

void TargetChooseViewController::viewWillAppear(bool)
{
    refreshUI(false);
}

void TargetChooseViewController::updateTabs()
{
    for (QPushButton* tab : tabs_) {
        const bool on = tab->property("tag").toInt() == currentTab_;
        tab->setChecked(on);
        tab->setStyleSheet(on ? hostpalette::sheet(QStringLiteral(
                                    "QPushButton { background: @white; border-radius: 8px; font-size: 13px;"
                                    " font-weight: 600; color: @text; padding: 6px; }"))
                              : hostpalette::sheet(QStringLiteral(
                                    "QPushButton { background: transparent; border: none; font-size: 13px;"
                                    " color: @grey40; padding: 6px; }")));
    }
}

void TargetChooseViewController::clickTab(int bit)
{
    if (bit == currentTab_)
        return;
    currentTab_ = bit;
    updateTabs();
    loadDatas(bit);
}

void TargetChooseViewController::loadDatas(int bit)
{
    const qint64 started = Clock::current().nowMs();
    const int round = ++loadRound_;
    loadFailed_ = false;
    chooser_.setBase({});
    model_->resetTargets({});
    cell_->setRecentChatsTab(bit == TargetSource::LatestChatting);
    switch (bit) {
    case TargetSource::LatestChatting: {
        const auto alarms = IMProviders::alarms();
        applyTargets(TargetChooser::buildLatestChatting(
            alarms ? alarms->getAlarmsData().getDataList() : QList<AlarmsProvider::Row> {}, latestChattingFilter_));
        break;
    }
    case TargetSource::Friend: {
        const auto friends = IMProviders::friends();
        applyTargets(TargetChooser::buildFriends(
            friends ? friends->getFriendsData().getDataList() : QList<std::shared_ptr<UserEntity>> {}, friendFilter_));
        break;
    }
    case TargetSource::Group: {
        const auto groups = IMProviders::groups();
        applyTargets(TargetChooser::buildGroups(
            groups ? groups->getGroupsListData().getDataList() : QList<GroupsProvider::GroupPtr> {}, groupFilter_));
        break;
    }
    case TargetSource::GroupMember: {
        QPointer<TargetChooseViewController> weak(this);
        const QString gid = gidFromItent_;
        HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
            gid,
            [weak, round, gid](bool success, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) {
                // A reply for a tab the user has left since is dropped.
                if (!weak || round != weak->loadRound_)
                    return;
                if (!success) {
                    BasicTool::showAlertError(
                        LanguageManager::sharedManager().localizedString(QStringLiteral("general_load_failed")), weak);
                    weak->loadFailed_ = true;
                    weak->refreshUI(false);
                    return;
                }
                const auto friends = IMProviders::friends();
                weak->applyTargets(TargetChooser::buildGroupMembers(
                    members, weak->groupMemberFilter_,
                    [friends](const QString& uid) { return friends && friends->isUserInRoster(uid); },
                    GroupsProvider::isThisGroupOwner(gid)));
                weak->refreshUI(false);
            },
            view());
        break;
    }
    default:
        break;
    }
    Log::info(kTag + QStringLiteral("加载数据源%1耗时%2毫秒").arg(bit).arg(Clock::current().nowMs() - started));
    refreshUI(false);
}

void TargetChooseViewController::applyTargets(const QList<TargetPtr>& targets)
{
    chooser_.setBase(targets);
    model_->resetTargets(chooser_.shown());
    loadAvatars();
}

void TargetChooseViewController::loadAvatars()
{
    QPointer<TargetListModel> model(model_);
    for (const auto& t : chooser_.base()) {
        const QString id = t->targetId;
        const int type = t->targetChatType;
        auto done = [model, id, type](bool ok, const QImage& image) {
            if (model && ok && !image.isNull())
                model->setAvatar(id, type, image);
        };
        if (type == TargetEntity::Friend || type == TargetEntity::Stranger)
            FileDownloadHelper::loadUserAvatarIntelligent(
                t->userAvatarFileName, id, QStringLiteral("UserChooseViewController-UID"), done, true);
        else if (type == TargetEntity::Group && !GroupEntity::isWorldChat(id))
            FileDownloadHelper::loadGroupAvatar(id, QStringLiteral("TargetChooseViewController"), done);
    }
}

void TargetChooseViewController::refreshUI(bool firstTime)
{
    if (!isViewLoaded())
        return;
    const bool empty = chooser_.shown().isEmpty();
    tableView_->setVisible(!empty && !loadFailed_);
    emptyHint_->setVisible(empty && !loadFailed_ && !(firstTime && !firstRefreshDone_));
    loadFailedView_->setVisible(loadFailed_);
    firstRefreshDone_ = true;
    BarButtonItem ok = rightBarButtonItem();
    ok.enabled = chooser_.okEnabled();
    setRightBarButtonItem(ok);
}

void TargetChooseViewController::selectRow(int row)
{
    if (!chooser_.select(row))
        return;
    model_->selectionChanged();
    refreshUI(false);
}

void TargetChooseViewController::openInfo(int row)
{
    const TargetPtr t = model_->targetAt(row);
    if (!t)
        return;
    if (t->targetChatType == TargetEntity::Group)
        QueryGroupInfoAsync::gotoWatchGroupInfo(t->targetId, nullptr, navigationController(), view(), this);
    else if (t->targetChatType == TargetEntity::Friend || t->targetChatType == TargetEntity::Stranger)
        QueryFriendInfoAsync::gotoWatchUserInfo(t->targetId, nullptr, navigationController(), view(), this);
    else
        selectRow(row);
}

void TargetChooseViewController::doSave()
{
    const TargetPtr target = chooser_.singleSelected();
    if (!target) {
        BasicTool::showAlertWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("target_empty_selection")), this);
        return;
    }
    Log::info(kTag + QStringLiteral("选中的目标：id=%1, name=%2").arg(target->targetId, target->targetName));
    UserChooseCompleteDelegate* receiver = chooseCompleteDelegate_.get();
    if (!receiver)
        return;
    receiver->processTargetChooseComplete(target, extraObjFromItent_, requestCode_);
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

bool TargetChooseViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (tableView_ && watched == tableView_->viewport() && event->type() == QEvent::MouseButtonPress)
        pressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return ViewController::eventFilter(watched, event);
}
