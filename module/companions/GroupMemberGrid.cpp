#include "GroupMemberGrid.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace companions {
namespace {

constexpr int kLongPressMs = 500;
constexpr double kRadius = 6;

int kindOf(GroupInfoState::CellKind kind)
{
    return int(kind);
}

} // namespace

void GroupMemberGridModel::setCells(
    const GroupInfoState& state, const QString& ownerLabel, const QString& inviteLabel, const QString& removeLabel)
{
    beginResetModel();
    cells_ = state.cells();
    shown_.clear();
    for (const GroupInfoState::Cell& c : cells_) {
        Shown s { c, {}, {}, {} };
        if (c.kind == GroupInfoState::CellKind::Member) {
            const GroupMember& m = state.members.at(c.member);
            s.name = m.shownName();
            s.avatarUrl = m.avatarUrl;
            s.avatarKey = m.userId.isEmpty() ? QString() : userAvatarCacheKey(m.userId);
        } else {
            s.name = c.kind == GroupInfoState::CellKind::Invite ? inviteLabel : removeLabel;
        }
        shown_.append(s);
    }
    ownerLabel_ = ownerLabel;
    endResetModel();
}

int GroupMemberGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant GroupMemberGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_.size())
        return {};
    const Shown& s = shown_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return s.name;
    case Qt::AccessibleTextRole:
        return s.cell.isOwner ? s.name + QLatin1Char(' ') + ownerLabel_ : s.name;
    case KindRole:
        return kindOf(s.cell.kind);
    case AvatarUrlRole:
        return s.avatarUrl;
    case AvatarKeyRole:
        return s.avatarKey;
    case OwnerRole:
        return s.cell.isOwner;
    case RemovableRole:
        return s.cell.removable;
    default:
        return {};
    }
}

void GroupMemberGridDelegate::paintDashedSquare(QPainter& painter, const QRectF& rect, const QString& glyph)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, kRadius, kRadius);
    painter.fillPath(path, palette::white);
    QPen pen(palette::groupInfo::dashed, 1);
    pen.setCapStyle(Qt::RoundCap);
    // Dashes of 4 every 7 points along the outline (in pen widths).
    pen.setDashPattern({ 4, 3 });
    painter.setPen(pen);
    QPainterPath inset;
    inset.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.drawPath(inset);
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(palette::groupInfo::dashed);
    painter.drawText(rect, Qt::AlignCenter, glyph);
    painter.restore();
}

void GroupMemberGridDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::of(option.widget);
    const QRect cell = option.rect;
    const QRectF square(cell.center().x() - kAvatar / 2.0, cell.top() + 6, kAvatar, kAvatar);
    const auto kind = GroupInfoState::CellKind(index.data(GroupMemberGridModel::KindRole).toInt());
    const QString name = index.data(GroupMemberGridModel::NameRole).toString();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (kind == GroupInfoState::CellKind::Member) {
        const QString url = index.data(GroupMemberGridModel::AvatarUrlRole).toString();
        if (!url.isEmpty()) {
            AvatarPainter::paint(*painter, square, option.widget, url, name,
                index.data(GroupMemberGridModel::AvatarKeyRole).toString(), false, kRadius);
        } else {
            QPainterPath path;
            path.addRoundedRect(square, kRadius, kRadius);
            painter->fillPath(path, palette::groupInfo::placeholder);
            QFont font = painter->font();
            font.setPixelSize(20);
            painter->setFont(font);
            painter->setPen(theme.secondaryText());
            painter->drawText(square, Qt::AlignCenter, GroupMember::initial(name));
        }
        if (index.data(GroupMemberGridModel::OwnerRole).toBool()) {
            const QRectF strip(square.left(), square.bottom() - 14, square.width(), 14);
            QPainterPath clip;
            clip.addRoundedRect(square, kRadius, kRadius);
            painter->save();
            painter->setClipPath(clip);
            painter->fillRect(strip, palette::groupInfo::ownerStrip);
            painter->restore();
            QFont font = painter->font();
            font.setPixelSize(kit::FontSize::badge);
            painter->setFont(font);
            painter->setPen(palette::white);
            painter->drawText(strip, Qt::AlignCenter, ownerLabel_);
        }
        if (index.data(GroupMemberGridModel::RemovableRole).toBool()) {
            const QRectF badge(square.right() - 11, square.top() - 7, 18, 18);
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette::groupInfo::danger);
            painter->drawEllipse(badge);
            painter->setPen(QPen(palette::white, 1.6, Qt::SolidLine, Qt::RoundCap));
            const QPointF c = badge.center();
            painter->drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
            painter->drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
        }
    } else {
        paintDashedSquare(
            *painter, square, kind == GroupInfoState::CellKind::Invite ? QStringLiteral("+") : QStringLiteral("−"));
    }
    QFont font = painter->font();
    font.setPixelSize(kit::FontSize::footnote);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(theme.secondaryText());
    const QRect nameRect(cell.left() + 2, int(square.bottom()) + 6, cell.width() - 4, 16);
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
        QFontMetrics(font).elidedText(name, Qt::ElideRight, nameRect.width()));
    painter->restore();
}

QSize GroupMemberGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const auto* view = qobject_cast<const QListView*>(option.widget);
    const int width = view && view->gridSize().isValid() ? view->gridSize().width() : 70;
    return QSize(width, kCellHeight);
}

GroupMemberGrid::GroupMemberGrid(QWidget* parent)
    : QListView(parent)
    , model_(new GroupMemberGridModel(this))
    , delegate_(new GroupMemberGridDelegate(this))
    , pressTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("groupInfo.grid"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(0);
    setModel(model_);
    setItemDelegate(delegate_);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    pressTimer_->setSingleShot(true);
    pressTimer_->setInterval(kLongPressMs);
    connect(pressTimer_, &QTimer::timeout, this, [this] {
        if (pressedRow_ < 0)
            return;
        longPressDone_ = true;
        emit longPressed(pressedRow_);
    });
    connect(&AvatarCache::of(this), &AvatarCache::pictureReady, viewport(), [this] { viewport()->update(); });
}

void GroupMemberGrid::setCells(
    const GroupInfoState& state, const QString& ownerLabel, const QString& inviteLabel, const QString& removeLabel)
{
    delegate_->setOwnerLabel(ownerLabel);
    model_->setCells(state, ownerLabel, inviteLabel, removeLabel);
    fitHeight();
}

void GroupMemberGrid::fitHeight()
{
    // Five cells a row whatever the width: each cell a whole point narrower
    // than a fifth, so that the fifth never wraps.
    const int cell = std::max(1, viewport()->width() / kColumns - 1);
    if (gridSize().width() != cell)
        setGridSize(QSize(cell, GroupMemberGridDelegate::kCellHeight));
    const int rows = (model_->rowCount() + kColumns - 1) / kColumns;
    setFixedHeight(rows * GroupMemberGridDelegate::kCellHeight + 4);
}

void GroupMemberGrid::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    fitHeight();
}

void GroupMemberGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    pressedRow_ = index.isValid() ? index.row() : -1;
    longPressDone_ = false;
    if (pressedRow_ >= 0)
        pressTimer_->start();
    QListView::mousePressEvent(event);
}

void GroupMemberGrid::mouseReleaseEvent(QMouseEvent* event)
{
    pressTimer_->stop();
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = pressedRow_;
    pressedRow_ = -1;
    QListView::mouseReleaseEvent(event);
    if (!longPressDone_ && row >= 0 && index.isValid() && index.row() == row)
        emit tapped(row);
}

} // namespace companions
