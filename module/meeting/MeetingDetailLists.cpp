#include "meeting/MeetingDetailLists.h"

#include "companions/Avatar.h"
#include "kit/Palette.h"
#include "meeting/MeetingDetailParts.h"

#include <QPainter>

namespace meeting::detaillists {

namespace {

// The space between a row's pieces, as the page's other rows keep it.
constexpr int kSpacing = 6;

template <typename Row> const Row* rowOf(const QModelIndex& index)
{
    const auto* model = dynamic_cast<const RowsModel<Row>*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rows().size())
        return nullptr;
    return &model->rows().at(index.row());
}

bool isLast(const QModelIndex& index)
{
    return index.row() == index.model()->rowCount() - 1;
}

QFont sized(QFont font, int px, int weight)
{
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

void ParticipantDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ParticipantRow* row = rowOf<ParticipantRow>(index);
    if (!row)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect band(option.rect.left(), option.rect.top(), option.rect.width(), kAvatar);
    const QRect avatar(band.left(), band.top(), kAvatar, kAvatar);
    if (!row->picture.isEmpty()) {
        companions::AvatarPainter::paint(*p, avatar, option.widget, row->picture, row->name, row->picture, false, 0);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(palette::blue93);
        p->drawEllipse(avatar);
        p->setFont(sized(option.font, 14, 600));
        p->setPen(palette::accent);
        p->drawText(avatar, Qt::AlignCenter, row->letter);
    }
    int right = band.right();
    if (!row->hostLabel.isEmpty()) {
        // Sized and shaped as the page's other chips: their 8-point corners
        // stay square on a chip lower than 16.
        if (!chip_) {
            chip_ = detailparts::hostChip(
                QStringLiteral("meetingDetail.participantHost"), const_cast<QWidget*>(option.widget));
            chip_->hide();
        }
        chip_->setText(row->hostLabel);
        chip_->ensurePolished();
        const QSize chip = chip_->sizeHint();
        const QRect box(QPoint(right + 1 - chip.width(), band.center().y() + 1 - chip.height() / 2), chip);
        p->setPen(Qt::NoPen);
        p->setBrush(palette::orange53);
        const int radius = box.height() >= 16 ? 8 : 0;
        p->drawRoundedRect(box, radius, radius);
        p->setFont(chip_->font());
        p->setPen(palette::white);
        p->drawText(box, Qt::AlignCenter, row->hostLabel);
        right = box.left() - kSpacing;
    }
    const QFont font = sized(option.font, 14, 400);
    p->setFont(font);
    p->setPen(palette::text);
    const QRect nameBox(avatar.right() + 1 + kSpacing, band.top(), right - avatar.right() - kSpacing, band.height());
    p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(row->name, Qt::ElideRight, nameBox.width()));
    p->restore();
}

QSize ParticipantDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return { 0, kAvatar + (isLast(index) ? 0 : kGap) };
}

QString ParticipantDelegate::rowText(const QModelIndex& index) const
{
    const ParticipantRow* row = rowOf<ParticipantRow>(index);
    if (!row)
        return {};
    QStringList lines;
    if (row->picture.isEmpty())
        lines.append(row->letter);
    lines.append(row->name);
    if (!row->hostLabel.isEmpty())
        lines.append(row->hostLabel);
    return lines.join(QLatin1Char('\n'));
}

void RecordingDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const RecordingRow* row = rowOf<RecordingRow>(index);
    if (!row)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect band(option.rect.left(), option.rect.top(), option.rect.width(), kHeight);
    p->setPen(Qt::NoPen);
    p->setBrush(palette::coolGrey97);
    p->drawRoundedRect(band, 10, 10);
    const QRect content = band.adjusted(12, 6, -12, -6);

    const QRect icon(content.left(), content.center().y() - 15, 32, 32);
    p->setBrush(palette::blue52Alpha10);
    p->drawRoundedRect(icon, 8, 8);
    p->setFont(sized(option.font, 14, 400));
    p->setPen(palette::accent);
    p->drawText(icon, Qt::AlignCenter, QStringLiteral("▶"));

    const QFont chevronFont = sized(option.font, 16, 400);
    const QString chevron = QStringLiteral("›");
    const int chevronWidth = QFontMetrics(chevronFont).horizontalAdvance(chevron);
    p->setFont(chevronFont);
    p->setPen(palette::grey60);
    p->drawText(QRect(content.right() + 1 - chevronWidth, content.top(), chevronWidth, content.height()),
        Qt::AlignCenter, chevron);

    const QFont titleFont = sized(option.font, 14, 500);
    const QFont timeFont = sized(option.font, 12, 400);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics timeMetrics(timeFont);
    const int left = icon.right() + 1 + kSpacing;
    const int width = content.right() + 1 - chevronWidth - kSpacing - left;
    const int height = titleMetrics.height() + (row->time.isEmpty() ? 0 : 2 + timeMetrics.height());
    int y = content.top() + (content.height() - height) / 2;
    p->setFont(titleFont);
    p->setPen(palette::text);
    p->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(row->title, Qt::ElideRight, width));
    if (!row->time.isEmpty()) {
        y += titleMetrics.height() + 2;
        p->setFont(timeFont);
        p->setPen(palette::grey60);
        p->drawText(QRect(left, y, width, timeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            timeMetrics.elidedText(row->time, Qt::ElideRight, width));
    }
    p->restore();
}

QSize RecordingDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return { 0, kHeight + (isLast(index) ? 0 : kGap) };
}

QString RecordingDelegate::rowText(const QModelIndex& index) const
{
    const RecordingRow* row = rowOf<RecordingRow>(index);
    if (!row)
        return {};
    return row->time.isEmpty() ? row->title : row->title + QLatin1Char('\n') + row->time;
}

FittedList::FittedList(const QString& name, QAbstractItemModel* model, QStyledItemDelegate* delegate, QWidget* parent)
    : QListView(parent)
{
    setObjectName(name);
    model->setParent(this);
    delegate->setParent(this);
    setModel(model);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fit(); });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit tapped(index.row()); });
    fit();
}

void FittedList::fit()
{
    int height = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        height += sizeHintForRow(row);
    setFixedHeight(height);
}

} // namespace meeting::detaillists
