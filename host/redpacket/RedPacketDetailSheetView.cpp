#include "redpacket/RedPacketDetailSheetView.h"

#include "app/ProductTokens.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Clock.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketClaimDelegate.h"
#include "redpacket/RedPacketQueries.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

using namespace redpacketdetail;
using redpackettexts::text;

namespace {
QString name(const char* part)
{
    return QStringLiteral("redPacketDetail.") + QLatin1String(part);
}

} // namespace

RedPacketClaimModel::RedPacketClaimModel(QObject* parent)
    : QAbstractListModel(parent)
    , now_([] { return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs()); })
{
}

void RedPacketClaimModel::setRecords(const QList<ClaimRecord>& records, const QString& currency)
{
    beginResetModel();
    records_ = records;
    currency_ = currency;
    best_ = redpacketdetail::bestLuckyIndex(records);
    endResetModel();
}

void RedPacketClaimModel::applyMembers(const QHash<QString, std::pair<QString, QString>>& byUid)
{
    for (int i = 0; i < records_.size(); ++i) {
        const auto it = byUid.constFind(records_[i].claimerUid);
        if (records_[i].claimerUid.isEmpty() || it == byUid.constEnd())
            continue;
        if (!it->first.isEmpty())
            records_[i].claimerName = it->first;
        if (!it->second.isEmpty())
            records_[i].claimerAvatarFileName = it->second;
        emit dataChanged(index(i), index(i));
    }
}

void RedPacketClaimModel::loadAvatars(const QString& logTag)
{
    for (const ClaimRecord& r : records_) {
        const QString file = r.claimerAvatarFileName.isEmpty() ? redpacketaccount::avatarFileOf(r.claimerUid)
                                                               : r.claimerAvatarFileName;
        const QString recordId = r.recordId;
        redpacketaccount::loadAvatar(this, file, r.claimerUid, logTag, [this, recordId](const QImage& image) {
            avatars_.insert(recordId, image);
            for (int i = 0; i < records_.size(); ++i)
                if (records_[i].recordId == recordId)
                    emit dataChanged(index(i), index(i), { AvatarRole });
        });
    }
}

int RedPacketClaimModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

QVariant RedPacketClaimModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= records_.size())
        return {};
    const ClaimRecord& c = records_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return c.claimerName.isEmpty() ? text("user") : c.claimerName;
    case TimeRole:
        return formatTimestamp(c.claimTime, now_(), QTimeZone::systemTimeZone());
    case AmountRole:
        return amountLine(c.claimAmount.isEmpty() ? QStringLiteral("0") : c.claimAmount, currency_);
    case LuckyRole:
        return records_.size() >= 2 && index.row() == best_;
    case AvatarRole:
        return avatars_.value(c.recordId);
    default:
        return {};
    }
}

RedPacketDetailSheetView* RedPacketDetailSheetView::sheetWithPacketId(const QString& packetId, const QString& groupId)
{
    return new RedPacketDetailSheetView(packetId, groupId);
}

RedPacketDetailSheetView::RedPacketDetailSheetView(const QString& packetId, const QString& groupId)
    : RedPacketOverlay(QStringLiteral("redPacketDetail.background"))
    , packetId_(packetId)
    , groupId_(groupId)
    , model_(new RedPacketClaimModel(this))
    , container_(new QWidget(this))
    , sender_(new QLabel(text("detail_sender_placeholder")))
    , message_(new QLabel(text("greeting")))
    , amount_(new QLabel(QStringLiteral("--")))
    , status_(new QLabel)
    , recordsTitle_(new QLabel(text("records_title")))
    , list_(new QListView)
    , loading_(new ActivityIndicatorView(hostpalette::redpacket::grey, container_))
{
    setObjectName(QStringLiteral("redPacketDetailSheet"));
    setStyleSheet(hostpalette::sheet(
        QStringLiteral("#redPacketDetail\\.background { background: @redpacket.sheetDim; }"
                       "#redPacketDetail\\.container { background: @white; border-top-left-radius: 16px; "
                       "border-top-right-radius: 16px; }"
                       "#redPacketDetail\\.header { border-top-left-radius: 16px; border-top-right-radius: 16px; "
                       "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @redpacket.headerTop, "
                       "stop:1 @redpacket.headerBottom); }"
                       "#redPacketDetail\\.sender { color: @redpacket.gold; font-size: 14px; font-weight: 500; }"
                       "#redPacketDetail\\.message { color: @redpacket.whiteSoft; font-size: 13px; }"
                       "#redPacketDetail\\.amount { color: @white; font-size: 32px; font-weight: bold; }"
                       "#redPacketDetail\\.status { color: @redpacket.whiteSoft; font-size: 12px; }"
                       "#redPacketDetail\\.recordsTitle { color: @redpacket.grey; font-size: 14px; font-weight: 500; }"
                       "#redPacketDetail\\.avatar { background: @redpacket.gold; color: @redpacket.openTitle; "
                       "border: 1px solid @redpacket.divider; border-radius: 25px; font-size: 20px; }"
                       "QListView { border: none; background: @white; }")));
    container_->setObjectName(name("container"));
    container_->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(container_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(container_);
    header->setObjectName(name("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(200);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(16, 18, 16, 14);
    auto* avatar = new QLabel(header);
    avatar->setObjectName(name("avatar"));
    avatar->setFixedSize(50, 50);
    lines->addWidget(avatar, 0, Qt::AlignHCenter);
    const std::pair<QLabel*, const char*> labels[]
        = { { sender_, "sender" }, { message_, "message" }, { amount_, "amount" }, { status_, "status" } };
    for (const auto& [label, part] : labels) {
        label->setParent(header);
        label->setObjectName(name(part));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        lines->addWidget(label);
    }
    column->addWidget(header);
    auto* divider = new QWidget(container_);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @redpacket.divider;")));
    column->addWidget(divider);
    recordsTitle_->setParent(container_);
    recordsTitle_->setObjectName(name("recordsTitle"));
    recordsTitle_->setContentsMargins(16, 10, 16, 6);
    column->addWidget(recordsTitle_);
    list_->setParent(container_);
    list_->setObjectName(name("records"));
    list_->setModel(model_);
    list_->setItemDelegate(new RedPacketClaimDelegate(RedPacketClaimDelegate::sheetMetrics(), list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    column->addWidget(list_, 1);
    loading_->setObjectName(name("loading"));
}

void RedPacketDetailSheetView::show(QWidget* window)
{
    attach(window);
    loadData();
}

void RedPacketDetailSheetView::loadData()
{
    loading_->show();
    loading_->raise();
    loading_->setRunning(true);
    redpacketqueries::statusThenRecords(
        this, packetId_, redpacketaccount::productToken(QStringLiteral("RedPacketDetailSheet"), false),
        [this](const std::optional<QString>& reply) {
            if (reply)
                handleStatusResponse(*reply);
        },
        [this](const std::optional<QString>& reply) {
            loading_->setRunning(false);
            loading_->hide();
            if (reply)
                handleRecordsResponse(*reply);
            // The members name the claimers and a sender who is no friend.
            if (!groupId_.isEmpty())
                loadGroupNames();
        });
}

void RedPacketDetailSheetView::handleStatusResponse(const QString& reply)
{
    const std::optional<Header> h = statusReply(reply);
    if (!h)
        return;
    header_ = *h;
    if ((h->status == 2 || h->status == 3) && onStatusUpdate && !statusReported_) {
        statusReported_ = true;
        onStatusUpdate(packetId_, h->status);
    }
    showSender();
    message_->setText(h->greeting);
    amount_->setText(h->total);
    status_->setText(statusLine(h->claimedCount, h->count, h->status));
}

void RedPacketDetailSheetView::handleRecordsResponse(const QString& reply)
{
    const std::optional<QList<ClaimRecord>> records
        = recordsReply(reply, redpacketaccount::ownUid(), redpacketaccount::friendNickname);
    if (!records)
        return;
    model_->setRecords(*records, header_.currency);
    model_->loadAvatars(QStringLiteral("RedPacketClaimCell"));
    recordsTitle_->setText(text("records_count").arg(records->size()));
    if (header_.count > 0)
        status_->setText(statusLine(int(records->size()), header_.count, header_.status));
}

void RedPacketDetailSheetView::showSender()
{
    const QString uid = header_.senderUid;
    const auto nameOf = [this](const QString& u) {
        const QString friendName = redpacketaccount::friendNickname(u);
        return friendName.isEmpty() ? members_.value(u).first : friendName;
    };
    const QString line = senderLine(uid, redpacketaccount::ownUid(), nameOf);
    sender_->setText(line);
    if (uid.isEmpty())
        return;
    auto* avatar = findChild<QLabel*>(name("avatar"));
    // The name's first letter until a picture is in.
    if (avatar->pixmap().isNull())
        avatar->setText(line.left(1));
    avatar->setAlignment(Qt::AlignCenter);
    const bool mine = uid == redpacketaccount::ownUid();
    QString file = redpacketaccount::avatarFileOf(uid);
    if (file.isEmpty())
        file = members_.value(uid).second;
    if (file.isEmpty() || file == senderAvatarFile_)
        return;
    senderAvatarFile_ = file;
    redpacketaccount::loadAvatar(this, file, uid,
        mine ? QStringLiteral("RedPacketDetailSheet-Self") : QStringLiteral("RedPacketDetailSheet"),
        [avatar](const QImage& image) {
            avatar->setText(QString());
            avatar->setPixmap(redpacketaccount::round(image, 50));
        });
}

void RedPacketDetailSheetView::loadGroupNames()
{
    QPointer<RedPacketDetailSheetView> weak(this);
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        groupId_,
        [weak](bool ok, const QList<std::shared_ptr<GroupMemberEntity>>& members, RestOutcome) {
            if (!weak || !ok || members.isEmpty())
                return;
            QHash<QString, std::pair<QString, QString>> byUid;
            for (const auto& m : members) {
                if (!m || m->user_uid().isEmpty())
                    continue;
                const QString shown = m->nickname_ingroup().isEmpty() ? m->nickname() : m->nickname_ingroup();
                byUid.insert(m->user_uid(), { shown, m->userAvatarFileName() });
            }
            weak->model_->applyMembers(byUid);
            weak->model_->loadAvatars(QStringLiteral("RedPacketClaimCell"));
            weak->members_ = byUid;
            if (!weak->header_.senderUid.isEmpty())
                weak->showSender();
        },
        this);
}

void RedPacketDetailSheetView::resizeEvent(QResizeEvent* event)
{
    RedPacketOverlay::resizeEvent(event);
    const int h = height() * 7 / 10;
    container_->setGeometry(0, height() - h, width(), h);
    loading_->move((width() - ActivityIndicatorView::kSize) / 2, h / 2);
}
