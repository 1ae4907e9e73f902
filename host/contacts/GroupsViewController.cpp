#include "contacts/GroupsViewController.h"

#include "app/LanguageManager.h"
#include "contacts/GroupMemberRules.h"
#include "contacts/NativeListRows.h"
#include "im/base/GroupEntity.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/ObservableListBinding.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/GroupsProvider.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/ListModel.h"
#include "ui/TapArea.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}
} // namespace

// Paints a group row; the group icons load once per screen and redraw their rows.
class GroupRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GroupsTableViewCell row;
        const QString gid = index.data(GroupsViewController::GidRole).toString();
        row.groupIcon = icons.value(gid);
        row.groupName = index.data(GroupsViewController::NameRole).toString();
        row.memberCount
            = text(QStringLiteral("groups_member_count")).arg(index.data(GroupsViewController::CountRole).toString());
        row.createTime = text(QStringLiteral("groups_created_at"))
                             .arg(index.data(GroupsViewController::CreateTimeRole).toString());
        row.ownerIconShown = index.data(GroupsViewController::OwnerRole).toBool();
        row.silentIconShown = index.data(GroupsViewController::SilentRole).toBool();
        row.paint(painter, option.rect, option.state & QStyle::State_MouseOver);
        loadIcon(gid, qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget)));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), GroupsTableViewCell::kHeight };
    }
    void loadIcon(const QString& gid, QAbstractItemView* view) const
    {
        if (gid.isEmpty() || icons.contains(gid) || loading.contains(gid))
            return;
        loading.insert(gid);
        QPointer<QAbstractItemView> weakView(view);
        auto* self = const_cast<GroupRowDelegate*>(this);
        QPointer<QObject> alive(self);
        FileDownloadHelper::loadGroupAvatar(
            gid, QStringLiteral("GroupsViewController"), [self, alive, weakView, gid](bool ok, const QImage& image) {
                if (!alive)
                    return;
                self->loading.remove(gid);
                if (ok && !image.isNull())
                    self->icons.insert(gid, image);
                if (weakView)
                    weakView->viewport()->update();
            });
    }

    mutable QHash<QString, QImage> icons;
    mutable QSet<QString> loading;
};

GroupsViewController::GroupsViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("GroupsViewController"));
}

GroupsViewController::~GroupsViewController()
{
    binding_.reset();
    NotificationCenterFactory::resetGroupAvatarCache_REMOVE(this);
}

void GroupsViewController::install()
{
    ViewControllerFactory::setMaker(
        QStringLiteral("GroupsViewController"), [](const ScreenArguments&) { return new GroupsViewController; });
}

void GroupsViewController::gotoCreateGroup(NavigationController* nav, const QString& defaultSelectedUid)
{
    ViewControllerFactory::goGroupMemberViewController(
        nav, GroupMemberRules::kCreate, QString(), true, defaultSelectedUid);
}

void GroupsViewController::viewDidLoad()
{
    setTitle(text(QStringLiteral("groups_title")));
    setViewBackgroundColor(hostpalette::white);
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    model_ = new ListModel(nullptr, this);
    tableView_ = new QListView(view());
    tableView_->setObjectName(QStringLiteral("groups.list"));
    tableView_->setModel(model_);
    delegate_ = new GroupRowDelegate(tableView_);
    tableView_->setItemDelegate(delegate_);
    tableView_->setUniformItemSizes(true);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setFrameShape(QFrame::NoFrame);
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        ViewControllerFactory::goGroupChattingViewController(navigationController(), index.data(GidRole).toString(),
            index.data(NameRole).toString(), true, true, QString());
    });
    column->addWidget(tableView_);
    auto* hint = new TapArea(view(), [this] { gotoCreateGroup(navigationController(), QString()); });
    hint->setObjectName(QStringLiteral("groups.emptyArea"));
    auto* hintLine = new QVBoxLayout(hint);
    layoutTableEmptyHint_ = new QLabel(text(QStringLiteral("groups_empty")), hint);
    layoutTableEmptyHint_->setObjectName(QStringLiteral("groups.empty"));
    layoutTableEmptyHint_->setAlignment(Qt::AlignCenter);
    layoutTableEmptyHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey60;")));
    hintLine->addWidget(layoutTableEmptyHint_);
    column->addWidget(hint);
    NotificationCenterFactory::resetGroupAvatarCache_ADD(this, [this](const Notification& n) {
        const QString gid = NotificationCenterFactory::postedObject(n).toString();
        Log::info(QStringLiteral("【群组列表界面】-收到重置群组%1头像缓存的通知！").arg(gid));
        clearGroupAvatarCache(gid);
    });
}

void GroupsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    Log::info(QStringLiteral("[GroupsViewController]的viewWillAppear方法已被调用！"));
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    if (groups && model_) {
        binding_ = std::make_unique<ObservableListBinding<std::shared_ptr<GroupEntity>>>(
            groups->getGroupsListData(), model_, [](const std::shared_ptr<GroupEntity>& g) {
                ListRow row;
                row.key = g->g_id();
                row.set(GidRole, g->g_id());
                row.set(NameRole, g->g_name());
                row.set(Qt::DisplayRole, g->g_name()); // what the row reads as
                row.set(CountRole, g->g_member_count());
                row.set(CreateTimeRole, g->create_time());
                row.set(OwnerRole, GroupsProvider::isGroupOwner(g->g_owner_user_uid()));
                row.set(SilentRole, !UserDefaultsToolKits::isChatMsgToneOpen(g->g_id()));
                return row;
            });
        connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { refreshUI(); }, Qt::UniqueConnection);
        connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { refreshUI(); }, Qt::UniqueConnection);
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { refreshUI(); }, Qt::UniqueConnection);
    }
    refreshUI();
}

void GroupsViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    binding_.reset();
}

void GroupsViewController::refreshUI()
{
    Log::info(QStringLiteral("【群组列表界面】界面刷新了哦！！！！！！！！！！！"));
    const bool empty = !model_ || model_->rowCount() == 0;
    tableView_->setVisible(!empty);
    layoutTableEmptyHint_->parentWidget()->setVisible(empty);
}

void GroupsViewController::clearGroupAvatarCache(const QString& gid)
{
    if (gid.isEmpty())
        return;
    FileDownloadHelper::clearGroupAvatarCache(gid);
    if (delegate_) {
        delegate_->icons.remove(gid);
        tableView_->viewport()->update();
    }
}
