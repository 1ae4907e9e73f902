#include "redpacket/RedPacketMemberPicker.h"

#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using redpackettexts::text;

namespace {
// Avatar circle with the name's first letter, the name, and a red check on
// the chosen member's light red row.
class MemberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), 56 };
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const bool chosen = index.data(RedPacketMemberModel::ChosenRole).toBool();
        p->fillRect(r, chosen ? hostpalette::redpacket::chosenRow : hostpalette::white);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QRect avatar(r.left() + 16, r.top() + 8, 40, 40);
        const QImage picture = index.data(RedPacketMemberModel::AvatarRole).value<QImage>();
        if (!picture.isNull()) {
            p->drawPixmap(avatar, redpacketaccount::round(picture, avatar.width()));
        } else {
            p->setPen(Qt::NoPen);
            p->setBrush(hostpalette::redpacket::chip);
            p->drawEllipse(avatar);
            p->setPen(hostpalette::redpacket::grey);
            p->drawText(avatar, Qt::AlignCenter, name.left(1));
        }
        p->setPen(hostpalette::redpacket::text);
        p->drawText(r.adjusted(68, 0, -48, 0), Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(name, Qt::ElideRight, r.width() - 116));
        if (chosen) {
            const QRect check(r.right() - 36, r.top() + 18, 20, 20);
            p->setPen(Qt::NoPen);
            p->setBrush(hostpalette::redpacket::red);
            p->drawEllipse(check);
            p->setPen(QPen(hostpalette::white, 2));
            p->drawPolyline(QPolygon { { check.left() + 5, check.top() + 10 }, { check.left() + 9, check.top() + 14 },
                { check.left() + 15, check.top() + 6 } });
        }
        p->setPen(hostpalette::redpacket::chip);
        p->drawLine(r.left() + 68, r.bottom(), r.right(), r.bottom());
        p->restore();
    }
};
} // namespace

QString RedPacketMemberModel::displayName(const GroupMemberEntity& m)
{
    if (!m.nickname_ingroup().isEmpty())
        return m.nickname_ingroup();
    return m.nickname().isEmpty() ? m.user_uid() : m.nickname();
}

QList<RedPacketMemberModel::Member> RedPacketMemberModel::withoutSelf(
    const QList<std::shared_ptr<GroupMemberEntity>>& members, const QString& ownUid)
{
    QList<Member> out;
    for (const auto& m : members)
        if (m && m->user_uid() != ownUid)
            out.append(Member { m->user_uid(), displayName(*m), m->userAvatarFileName() });
    return out;
}

RedPacketMemberModel::RedPacketMemberModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void RedPacketMemberModel::setMembers(const QList<Member>& members)
{
    beginResetModel();
    members_ = members;
    endResetModel();
}

void RedPacketMemberModel::setChosenUid(const QString& uid)
{
    chosenUid_ = uid;
    if (!members_.isEmpty())
        emit dataChanged(index(0), index(int(members_.size()) - 1), { ChosenRole });
}

void RedPacketMemberModel::loadAvatars()
{
    for (const Member& m : members_) {
        const QString uid = m.uid;
        redpacketaccount::loadAvatar(
            this, m.avatarFileName, uid, QStringLiteral("MemberPicker"), [this, uid](const QImage& image) {
                avatars_.insert(uid, image);
                for (int i = 0; i < members_.size(); ++i)
                    if (members_[i].uid == uid)
                        emit dataChanged(index(i), index(i), { AvatarRole });
            });
    }
}

int RedPacketMemberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(members_.size());
}

QVariant RedPacketMemberModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= members_.size())
        return {};
    const Member& m = members_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m.displayName;
    case UidRole:
        return m.uid;
    case ChosenRole:
        return !chosenUid_.isEmpty() && m.uid == chosenUid_;
    case AvatarFileRole:
        return m.avatarFileName;
    case AvatarRole:
        return avatars_.value(m.uid);
    default:
        return {};
    }
}

RedPacketMemberPicker::RedPacketMemberPicker(const QString& groupId, const QString& chosenUid, QWidget* parent)
    : QWidget(parent)
    , groupId_(groupId)
    , model_(new RedPacketMemberModel(this))
    , panel_(new QWidget(this))
    , list_(new QListView(panel_))
    , empty_(new QLabel(text("picker_empty"), list_))
    , loading_(new QLabel(QStringLiteral("…"), panel_))
    , failed_(LoadFailedView::standard([this] { loadGroupMembers(); }, panel_))
{
    setObjectName(QStringLiteral("redPacketPicker"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#redPacketPicker { background: @redpacket.dim; }"
        "#redPacketPicker\\.panel { background: @white; border-top-left-radius: 12px; border-top-right-radius: 12px; }"
        "#redPacketPicker\\.header { background: @redpacket.red; border-top-left-radius: 12px; "
        "border-top-right-radius: 12px; }"
        "#redPacketPicker\\.header QLabel, #redPacketPicker\\.cancel { color: @white; font-size: 16px; border: none; }"
        "#redPacketPicker\\.empty, #redPacketPicker\\.loading { color: @redpacket.grey; }"
        "QListView { border: none; background: @white; }")));
    model_->setChosenUid(chosenUid);
    panel_->setObjectName(QStringLiteral("redPacketPicker.panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(panel_);
    header->setObjectName(QStringLiteral("redPacketPicker.header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(50);
    auto* row = new QHBoxLayout(header);
    auto* cancel = new QPushButton(text("cancel"), header);
    cancel->setObjectName(QStringLiteral("redPacketPicker.cancel"));
    connect(cancel, &QPushButton::clicked, this, &RedPacketMemberPicker::dismissMemberPicker);
    auto* title = new QLabel(text("picker_title"), header);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(cancel);
    row->addWidget(title, 1);
    row->addSpacing(cancel->sizeHint().width());
    column->addWidget(header);
    list_->setObjectName(QStringLiteral("redPacketPicker.list"));
    list_->setModel(model_);
    list_->setItemDelegate(new MemberDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(list_, 1);
    // A member list that could not be read is no group without members.
    failed_->setObjectName(QStringLiteral("redPacketPicker.failed"));
    failed_->hide();
    column->addWidget(failed_, 1);
    empty_->setObjectName(QStringLiteral("redPacketPicker.empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->hide();
    loading_->setObjectName(QStringLiteral("redPacketPicker.loading"));
    loading_->setAlignment(Qt::AlignCenter);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || index.row() >= model_->rowCount())
            return;
        const RedPacketMemberModel::Member m = model_->member(index.row());
        model_->setChosenUid(m.uid);
        emit chosen(m.uid, m.displayName, m.avatarFileName);
        dismissMemberPicker();
    });
}

void RedPacketMemberPicker::showOver(QWidget* sheet)
{
    setGeometry(sheet->rect());
    show();
    raise();
    loadGroupMembers();
}

void RedPacketMemberPicker::resizeEvent(QResizeEvent*)
{
    const int h = height() * 6 / 10;
    panel_->setGeometry(0, height() - h, width(), h);
    loading_->setGeometry(0, h / 2 - 10, width(), 20);
    empty_->setGeometry(list_->rect());
}

void RedPacketMemberPicker::mouseReleaseEvent(QMouseEvent* event)
{
    // The dimmed layer takes the tap; the panel keeps its own.
    event->accept();
}

void RedPacketMemberPicker::loadGroupMembers()
{
    Log::info(QStringLiteral("【专属红包】开始加载群成员, groupId=%1").arg(groupId_));
    failed_->hide();
    list_->show();
    loading_->show();
    loading_->raise();
    QPointer<RedPacketMemberPicker> weak(this);
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        groupId_,
        [weak](bool ok, const QList<std::shared_ptr<GroupMemberEntity>>& members, RestOutcome) {
            if (!weak)
                return;
            weak->loading_->hide();
            if (!ok) {
                weak->list_->hide();
                weak->failed_->show();
                return;
            }
            if (members.isEmpty()) {
                weak->empty_->setGeometry(weak->list_->rect());
                weak->empty_->show();
                return;
            }
            const auto me = IMClientManager::sharedInstance().localUserInfo();
            weak->model_->setMembers(RedPacketMemberModel::withoutSelf(members, me ? me->user_uid() : QString()));
            weak->model_->loadAvatars();
        },
        nullptr);
}

void RedPacketMemberPicker::dismissMemberPicker()
{
    hide();
    deleteLater();
}
