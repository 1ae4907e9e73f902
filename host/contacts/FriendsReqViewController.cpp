#include "contacts/FriendsReqViewController.h"

#include "app/LanguageManager.h"
#include "contacts/FriendsReqTableViewCell.h"
#include "im/base/AlarmDto.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/TimeTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/TapArea.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

} // namespace

int FriendsReqListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant FriendsReqListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const FriendsReqCellValue& v = rows_.at(index.row());
    switch (role) {
    case FriendsReqCellValue::kRole:
        return QVariant::fromValue(v);
    case FriendsReqTableViewCell::kAvatarRole:
        loadAvatar(v);
        return v.userInfo ? avatars_.value(v.userInfo->user_uid()) : QImage();
    case UidRole:
        return v.userInfo ? v.userInfo->user_uid() : QString();
    case ContentRole:
        return v.content;
    case DateTextRole:
        return v.date.isValid() ? TimeTool::getTimeStringAutoShort2(v.date, false, false) : QString();
    case UnreadRole:
        return v.unread;
    default:
        return {};
    }
}

void FriendsReqListModel::loadAvatar(const FriendsReqCellValue& value) const
{
    if (!value.userInfo || value.userInfo->userAvatarFileName().isEmpty() || value.userInfo->user_uid().isEmpty())
        return;
    const QString uid = value.userInfo->user_uid();
    if (avatars_.contains(uid) || loading_.contains(uid))
        return;
    loading_.insert(uid);
    QPointer<const FriendsReqListModel> weak(this);
    FileDownloadHelper::loadUserAvatarWithFileName(value.userInfo->userAvatarFileName(), uid,
        QStringLiteral("FriendsReqViewController"), [weak, uid](bool ok, const QImage& image) {
            if (!weak)
                return;
            auto* self = const_cast<FriendsReqListModel*>(weak.data());
            self->loading_.remove(uid);
            if (!ok || image.isNull())
                return;
            self->avatars_.insert(uid, image);
            for (int row = 0; row < self->rows_.size(); ++row) {
                const auto& user = self->rows_.at(row).userInfo;
                if (user && user->user_uid() == uid)
                    emit self->dataChanged(
                        self->index(row), self->index(row), { FriendsReqTableViewCell::kAvatarRole });
            }
        });
}

void FriendsReqListModel::setRows(QList<FriendsReqCellValue> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int FriendsReqListModel::removeRequestsOf(const QString& uid)
{
    int removed = 0;
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (rows_.at(i).userInfo && rows_.at(i).userInfo->user_uid() == uid) {
            beginRemoveRows(QModelIndex(), i, i);
            rows_.removeAt(i);
            endRemoveRows();
            ++removed;
        }
    }
    return removed;
}

QString FriendsReqListModel::contentOf(const QString& greeting)
{
    return FriendsReqCellValue::contentOf(greeting);
}

FriendsReqViewController::FriendsReqViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("FriendsReqViewController"));
}

FriendsReqViewController::~FriendsReqViewController()
{
    NotificationCenterFactory::processCompleteFriendReq_REMOVE(this);
}

void FriendsReqViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("FriendsReqViewController"),
        [](const ScreenArguments&) { return new FriendsReqViewController; });
}

void FriendsReqViewController::viewDidLoad()
{
    setTitle(text(QStringLiteral("friend_requests_title")));
    setViewBackgroundColor(hostpalette::white);
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    model_ = new FriendsReqListModel(this);
    tableView_ = new QListView(view());
    tableView_->setObjectName(QStringLiteral("friendRequests.native.list"));
    tableView_->setModel(model_);
    tableView_->setItemDelegate(new FriendsReqTableViewCell(tableView_));
    tableView_->setUniformItemSizes(true);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < model_->rows().size())
            ViewControllerFactory::goFriendReqProcessViewController(
                navigationController(), QVariant::fromValue(model_->rows().at(index.row()).userInfo));
    });
    column->addWidget(tableView_);
    layoutTableEmptyHint_ = new TapArea(
        view(), [this] { ViewControllerFactory::goInviteFriendViewController(navigationController(), QString()); });
    layoutTableEmptyHint_->setObjectName(QStringLiteral("friendRequests.native.empty"));
    auto* hintLine = new QVBoxLayout(layoutTableEmptyHint_);
    auto* hint = new QLabel(text(QStringLiteral("friend_requests_empty")), layoutTableEmptyHint_);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey60;")));
    hintLine->addWidget(hint);
    column->addWidget(layoutTableEmptyHint_);
    loadFailed_ = LoadFailedView::standard([this] { loadDatas(); }, view());
    loadFailed_->hide();
    column->addWidget(loadFailed_);
    QPointer<FriendsReqViewController> weak(this);
    NotificationCenterFactory::processCompleteFriendReq_ADD(this, [weak](const Notification& n) {
        if (weak)
            weak->clearAddFriendReqItems(NotificationCenterFactory::postedObject(n));
    });
    refreshUI();
    loadDatas();
}

void FriendsReqViewController::refreshUI()
{
    const bool empty = model_->rowCount() == 0;
    tableView_->setVisible(!empty);
    layoutTableEmptyHint_->setVisible(empty && lastLoad_ == LastLoad::loaded);
    loadFailed_->setVisible(empty && lastLoad_ == LastLoad::failed);
}

void FriendsReqViewController::loadDatas()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    QPointer<FriendsReqViewController> weak(this);
    HttpRestHelper::sharedInstance().submitGetOfflineAddFriendsReqToServer(
        me ? me->user_uid() : QString(),
        [weak](bool success, QList<std::shared_ptr<UserEntity>> users, RestOutcome) {
            if (!weak)
                return;
            if (!success) {
                weak->lastLoad_ = LastLoad::failed;
                weak->refreshUI();
                BasicTool::showAlertError(text(QStringLiteral("general_load_failed")), weak);
                return;
            }
            weak->lastLoad_ = LastLoad::loaded;
            IMClientManager& manager = IMClientManager::sharedInstance();
            const auto alarms = manager.getAlarmsProvider();
            const auto requests = manager.getFriendsReqProvider();
            if (users.isEmpty()) {
                weak->model_->setRows({});
                if (alarms)
                    alarms->resetAddFriendReqAlarmFlagNum();
                if (requests)
                    requests->clearUnreadCount(true);
                weak->refreshUI();
                return;
            }
            const qint64 lastRead = UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp();
            QList<FriendsReqCellValue> rows;
            for (const auto& user : users) {
                const QDateTime date = TimeTool::convertJavaTimestampToiOSDate(user->ex10());
                rows << FriendsReqCellValue::fromRequest(
                    user, date, FriendsReqListModel::isUnread(lastRead, date.isValid() ? date.toMSecsSinceEpoch() : 0));
            }
            weak->model_->setRows(rows);
            const auto& first = users.first();
            const QDateTime newest = rows.first().date;
            if (alarms)
                alarms->addAddFriendReqMergeAlarm(first->user_uid(), first->nickname(), newest, 0, true, false);
            if (requests)
                requests->setUnreadCount(0, true);
            UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(newest);
            weak->refreshUI();
        },
        view());
}

void FriendsReqViewController::clearAddFriendReqItems(const QVariant& object)
{
    const QVariantMap map = object.toMap();
    if (map.isEmpty()) {
        BasicTool::showAlertError(text(QStringLiteral("friend_requests_invalid_data")), this);
        return;
    }
    const QString uid = map.value(QStringLiteral("uid")).toString();
    Log::info(QStringLiteral("[FriendsReqViewController] processed %1, msgType=%2")
            .arg(uid, map.value(QStringLiteral("msgType")).toString()));
    const int removed = model_->removeRequestsOf(uid);
    IMClientManager& manager = IMClientManager::sharedInstance();
    for (int i = 0; i < removed; ++i) {
        // Only when the merged request entry is this requester's.
        if (const auto alarms = manager.getAlarmsProvider())
            alarms->accumulateFlagNum(AlarmDto::FriendRequests, uid, -1);
        if (const auto requests = manager.getFriendsReqProvider())
            requests->addUnreadCount(-1, true);
    }
    refreshUI();
}
