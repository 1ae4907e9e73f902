#include "CompanionRows.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "kit/ThemeColorData.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace companions {
namespace {

class NoRows : public ListSource {
public:
    QHash<int, QByteArray> roleNames() const override
    {
        return { { Row::Kind, "kind" }, { Row::Title, "title" }, { Row::Subtitle, "subtitle" }, { Row::Id, "id" },
            { Row::Check, "check" }, { Row::Badge, "badge" }, { Row::Pill, "pill" }, { Row::Tag, "tag" } };
    }
    QList<ListRow> readPage(const ListPageRequest&) override { return {}; }
};

Row::Kinds kindOf(const QModelIndex& index)
{
    return Row::Kinds(index.data(Row::Kind).toInt());
}

int defaultHeight(Row::Kinds kind)
{
    switch (kind) {
    case Row::Kinds::Entry:
        return 56;
    case Row::Kinds::Letter:
        return 28;
    case Row::Kinds::Section:
        return 36;
    case Row::Kinds::Footer:
        return 60;
    case Row::Kinds::Hint:
        return 64;
    case Row::Kinds::Banner:
        return 150;
    case Row::Kinds::Empty:
        return 200;
    case Row::Kinds::Person:
        break;
    }
    return 64;
}

QFont sized(QFont font, int pixels, int weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

void pill(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border, const QColor& text,
    const QString& label, const QFont& font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
    p.setPen(text);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, label);
    p.restore();
}

} // namespace

ListRow makeRow(const QString& key, Row::Kinds kind)
{
    ListRow row;
    row.key = key;
    row.set(Row::Kind, int(kind));
    return row;
}

ListRow emptyRow(const QString& text)
{
    ListRow row = makeRow(QStringLiteral("empty"), Row::Kinds::Empty);
    row.set(Row::Title, text);
    return row;
}

CompanionListModel::CompanionListModel(QObject* parent)
    : ListModel(std::make_shared<NoRows>(), parent)
{
}

CompanionRowDelegate::CompanionRowDelegate(QObject* parent)
    : CachedSizeDelegate(ListModel::KeyRole, parent)
{
}

QSize CompanionRowDelegate::measure(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant height = index.data(Row::Height);
    return { rowWidth(option), height.isValid() ? height.toInt() : defaultHeight(kindOf(index)) };
}

QList<QRectF> CompanionRowDelegate::buttonRects(const QRect& r, const QModelIndex& index) const
{
    const QStringList buttons = index.data(Row::Buttons).toStringList();
    QList<QRectF> out;
    if (buttons.isEmpty())
        return out;
    if (kindOf(index) == Row::Kinds::Banner) {
        out.append(QRectF(r.center().x() - 60, r.bottom() - 44, 120, 32));
        return out;
    }
    if (index.data(Row::Detail).isValid() || buttons.size() > 1) {
        // Buttons under the texts (requests): beside each other.
        double x = r.left() + 16 + index.data(Row::AvatarSize).toInt() + 12;
        for (int i = 0; i < buttons.size(); ++i, x += 80)
            out.append(QRectF(x, r.bottom() - 38, 68, 28));
        return out;
    }
    out.append(QRectF(r.right() - 16 - 60, r.center().y() - 14, 60, 28));
    return out;
}

int CompanionRowDelegate::partAt(const QRect& rowRect, const QPoint& pos, const QModelIndex& index) const
{
    const QList<QRectF> rects = buttonRects(rowRect, index);
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(pos))
            return i + 1;
    return Row::RowPart;
}

QString CompanionRowDelegate::rowText(const QModelIndex& index) const
{
    QStringList shown;
    for (const int role : { Row::Title, Row::Subtitle, Row::Detail, Row::Pill, Row::Tag }) {
        if (const QString text = index.data(role).toString(); !text.isEmpty())
            shown << text;
    }
    shown << index.data(Row::Buttons).toStringList();
    return shown.join(QLatin1Char('\n'));
}

QList<DrawnRows::Part> CompanionRowDelegate::rowParts(const QRect& rowRect, const QModelIndex& index) const
{
    const QList<QRectF> rects = buttonRects(rowRect, index);
    const QStringList names = index.data(Row::ButtonNames).toStringList();
    QList<Part> parts;
    for (int i = 0; i < rects.size(); ++i)
        parts.append({ i < names.size() ? names.at(i) : QStringLiteral("button%1").arg(i + 1), rects.at(i).toRect() });
    return parts;
}

void CompanionRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::of(option.widget);
    const CompanionLook& look = CompanionLook::get();
    const QRect r = option.rect;
    const Row::Kinds kind = kindOf(index);
    const QString title = index.data(Row::Title).toString();
    const QFont base = option.font;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);

    if (kind == Row::Kinds::Letter || kind == Row::Kinds::Section) {
        p->fillRect(r, theme.lighterGrey());
        p->setPen(theme.secondaryText());
        p->setFont(sized(base, kit::FontSize::subhead, QFont::Medium));
        p->drawText(r.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
        p->restore();
        return;
    }
    if (kind == Row::Kinds::Footer || kind == Row::Kinds::Empty) {
        p->setPen(theme.secondaryText());
        p->setFont(sized(base, kit::FontSize::body));
        p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, title);
        p->restore();
        return;
    }
    if (kind == Row::Kinds::Hint) {
        const QRectF card = QRectF(r).adjusted(12, 8, -12, -8);
        p->setPen(Qt::NoPen);
        p->setBrush(theme.white());
        p->drawRoundedRect(card, kit::Radius::box, kit::Radius::box);
        p->setPen(look.accent);
        p->setFont(sized(base, kit::FontSize::headline));
        p->drawText(card.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("✦"));
        p->setPen(theme.mainText());
        p->setFont(sized(base, kit::FontSize::body));
        p->drawText(card.adjusted(40, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, title);
        p->restore();
        return;
    }

    p->fillRect(r, index.data(Row::Tint).toBool() ? look.accentPale : theme.white());
    if (kind == Row::Kinds::Banner) {
        const QRectF circle(r.center().x() - 22, r.top() + 12, 44, 44);
        p->setPen(Qt::NoPen);
        p->setBrush(look.accentPale);
        p->drawEllipse(circle);
        p->setPen(look.accent);
        p->setFont(sized(base, kit::FontSize::title3));
        p->drawText(circle, Qt::AlignCenter, QStringLiteral("☎"));
        p->setPen(theme.mainText());
        p->setFont(sized(base, kit::FontSize::callout, QFont::DemiBold));
        p->drawText(QRectF(r.left(), circle.bottom() + 4, r.width(), 20), Qt::AlignCenter, title);
        p->setPen(theme.secondaryText());
        p->setFont(sized(base, kit::FontSize::footnote));
        p->drawText(QRectF(r.left() + 24, circle.bottom() + 24, r.width() - 48, 18), Qt::AlignCenter,
            index.data(Row::Subtitle).toString());
        const QStringList buttons = index.data(Row::Buttons).toStringList();
        const QList<QRectF> rects = buttonRects(r, index);
        if (!buttons.isEmpty())
            pill(*p, rects.first(), look.accent, QColor(), theme.white(), buttons.first(),
                sized(base, kit::FontSize::body, QFont::Medium));
        p->restore();
        return;
    }

    int x = r.left() + 16;
    // The hairline under the row starts at the text.
    const int check = index.data(Row::Check).isValid() ? index.data(Row::Check).toInt() : -1;
    if (check >= 0) {
        const QRectF ring(x, r.center().y() - 11, 22, 22);
        if (check == 1) {
            p->setPen(QPen(look.accent, 1.5));
            p->setBrush(look.accent);
            p->drawEllipse(ring);
            p->setPen(QPen(theme.white(), 2));
            p->drawPolyline(QPolygonF(
                { ring.center() + QPointF(-5, 0), ring.center() + QPointF(-1, 4), ring.center() + QPointF(5, -4) }));
        } else {
            p->setPen(QPen(theme.hairline(), 1.5));
            p->setBrush(check == 2 ? theme.lightGrey() : theme.white());
            p->drawEllipse(ring);
        }
        x += 22 + 12;
    }
    if (kind == Row::Kinds::Entry) {
        const QRectF icon(x, r.center().y() - 18, 36, 36);
        p->setPen(Qt::NoPen);
        p->setBrush(index.data(Row::IconColor).value<QColor>());
        p->drawRoundedRect(icon, 8, 8);
        p->setPen(theme.white());
        p->setFont(sized(base, kit::FontSize::title3, QFont::Bold));
        p->drawText(icon, Qt::AlignCenter, index.data(Row::Subtitle).toString());
        x += 36 + 12;
    } else if (index.data(Row::AvatarSize).isValid()) {
        const int size = index.data(Row::AvatarSize).toInt();
        const QRectF avatar(x, r.top() + 10, size, size);
        const QString name = index.data(Row::AvatarName).toString();
        if (const QVariant initial = index.data(Row::Initial); initial.isValid()) {
            p->setPen(Qt::NoPen);
            p->setBrush(look.accent);
            p->drawEllipse(avatar);
            p->setPen(theme.white());
            p->setFont(sized(base, kit::FontSize::headline, QFont::Medium));
            p->drawText(avatar, Qt::AlignCenter, initial.toString());
        } else if (index.data(Row::PhonePalette).toBool()) {
            const QString letter = LetterAvatar::letter(name);
            const QList<QColor>& colors = look.phoneLetterColors;
            p->setPen(Qt::NoPen);
            p->setBrush(colors.at(letter.at(0).unicode() % colors.size()));
            p->drawRoundedRect(avatar, 6, 6);
            p->setPen(theme.white());
            p->setFont(sized(base, int(LetterAvatar::fontSize(size)), QFont::DemiBold));
            p->drawText(avatar, Qt::AlignCenter, letter);
        } else {
            AvatarPainter::paint(*p, avatar, option.widget, index.data(Row::AvatarUrl).toString(), name,
                index.data(Row::AvatarKey).toString(), index.data(Row::AvatarGroup).toBool(),
                index.data(Row::AvatarRadius).toDouble());
        }
        const int dot = index.data(Row::Dot).toInt();
        if (dot) {
            const QPointF c = dot == 1 ? avatar.bottomRight() - QPointF(3, 3) : avatar.topRight() + QPointF(-3, 3);
            p->setPen(QPen(theme.white(), 2));
            p->setBrush(dot == 1 ? look.accent : theme.red());
            p->drawEllipse(c, 5, 5);
        }
        x += size + 12;
    }
    p->setPen(theme.hairline());
    p->drawLine(QPointF(x, r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));

    // The end of the row.
    int right = r.right() - 16;
    const QStringList buttons = index.data(Row::Buttons).toStringList();
    const QList<QRectF> rects = buttonRects(r, index);
    const bool buttonsUnder = !rects.isEmpty() && rects.first().top() > r.center().y();
    if (!buttons.isEmpty() && !buttonsUnder) {
        pill(*p, rects.first(), QColor(), look.accent, look.accent, buttons.first(),
            sized(base, kit::FontSize::subhead));
        right = int(rects.first().left()) - 8;
    } else if (const QString pillText = index.data(Row::Pill).toString(); !pillText.isEmpty()) {
        const QFont f = sized(base, kit::FontSize::subhead);
        const int w = std::max(52, QFontMetrics(f).horizontalAdvance(pillText) + 20);
        const QRectF pr(right - w, r.center().y() - 13, w, 26);
        pill(*p, pr, look.selectPill, QColor(), theme.white(), pillText, f);
        right = int(pr.left()) - 8;
    } else if (const QString tag = index.data(Row::Tag).toString(); !tag.isEmpty()) {
        const QFont f = sized(base, kit::FontSize::caption);
        const int w = QFontMetrics(f).horizontalAdvance(tag) + 14;
        const QRectF tr(right - w, r.center().y() - 10, w, 20);
        pill(*p, tr, theme.lighterGrey(), QColor(), theme.secondaryText(), tag, f);
        right = int(tr.left()) - 8;
    } else if (index.data(Row::Chevron).toBool()) {
        p->setPen(theme.secondaryText());
        p->setFont(sized(base, kit::FontSize::title3));
        p->drawText(QRectF(right - 12, r.top(), 12, r.height()), Qt::AlignCenter, QStringLiteral("›"));
        right -= 20;
    }
    if (const QString badge = index.data(Row::Badge).toString(); !badge.isEmpty()) {
        const QFont f = sized(base, kit::FontSize::caption, QFont::DemiBold);
        const int w = std::max(20, QFontMetrics(f).horizontalAdvance(badge) + 12);
        const QRectF br(right - w, r.center().y() - 10, w, 20);
        pill(*p, br, theme.red(), QColor(), theme.white(), badge, f);
        right = int(br.left()) - 8;
    }

    // The texts.
    const QString subtitle = index.data(Row::Subtitle).toString();
    const QString detail = index.data(Row::Detail).toString();
    const int textWidth = std::max(10, right - x);
    const QFont titleFont
        = sized(base, kit::FontSize::headline, kind == Row::Kinds::Entry ? QFont::Normal : QFont::Medium);
    const QFont smallFont = sized(base, kit::FontSize::subhead);
    const int lines = 1 + (subtitle.isEmpty() || kind == Row::Kinds::Entry ? 0 : 1) + (detail.isEmpty() ? 0 : 1);
    int y = buttonsUnder ? r.top() + 10 : r.center().y() - (lines * 20) / 2;
    p->setFont(titleFont);
    p->setPen(index.data(Row::Muted).toBool() ? theme.secondaryText() : theme.mainText());
    p->drawText(QRect(x, y, textWidth, 20), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, textWidth));
    y += 20;
    p->setFont(smallFont);
    p->setPen(theme.secondaryText());
    for (const QString& line : { kind == Row::Kinds::Entry ? QString() : subtitle, detail }) {
        if (line.isEmpty())
            continue;
        p->drawText(QRect(x, y, textWidth, 20), Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(smallFont).elidedText(line, Qt::ElideRight, textWidth));
        y += 20;
    }
    if (buttonsUnder)
        for (int i = 0; i < buttons.size() && i < rects.size(); ++i)
            pill(*p, rects.at(i), i == 0 ? look.accent : theme.white(), i == 0 ? QColor() : theme.hairline(),
                i == 0 ? theme.white() : theme.secondaryText(), buttons.at(i), sized(base, kit::FontSize::subhead));
    p->restore();
}

CompanionListView::CompanionListView(const QString& name, QWidget* parent)
    : QListView(parent)
    , model_(new CompanionListModel(this))
    , delegate_(new CompanionRowDelegate(this))
{
    setObjectName(name);
    setModel(model_);
    setItemDelegate(delegate_);
    delegate_->watch(model_);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

QRect CompanionListView::partRect(int row, int part) const
{
    const QModelIndex index = model_->index(row, 0);
    const QRect rect = visualRect(index);
    if (part == Row::RowPart)
        return rect;
    const QStringList buttons = index.data(Row::Buttons).toStringList();
    for (int x = rect.left(); x < rect.right(); x += 4)
        for (int y = rect.top(); y < rect.bottom(); y += 4)
            if (delegate_->partAt(rect, QPoint(x, y), index) == part)
                return QRect(x, y, 1, 1);
    return {};
}

void CompanionListView::tap(int row, int part)
{
    if (row >= 0 && row < model_->rowCount())
        emit tapped(row, part);
}

void CompanionListView::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    emit touched();
    pulled_ = false;
    pullFrom_ = verticalScrollBar()->value() == 0 ? std::optional(event->position()) : std::nullopt;
}

void CompanionListView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    if (pullFrom_ && !pulled_ && event->position().y() - pullFrom_->y() >= kPullDistance) {
        pulled_ = true;
        emit pulledToRefresh();
    }
}

void CompanionListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    pullFrom_.reset();
    // A pull is no tap.
    if (pulled_)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    emit tapped(index.row(), delegate_->partAt(visualRect(index), pos, index));
}

} // namespace companions
