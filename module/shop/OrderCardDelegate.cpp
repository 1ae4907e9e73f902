#include "OrderCardDelegate.h"

#include "OrderCardModel.h"
#include "ShopLook.h"
#include "kit/Palette.h"
#include "ui/PullToRefresh.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace shop {
namespace {

constexpr int kMarginX = 12;
constexpr int kMarginY = 6;
constexpr int kPad = 14;
constexpr int kHeader = 44;
constexpr int kPicture = 72;
constexpr int kBody = 100;
constexpr int kFooter = 44;

QFont font(int px, bool bold = false)
{
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

} // namespace

int OrderCardDelegate::cardHeight()
{
    return kMarginY * 2 + kHeader + kBody + kFooter;
}

QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool footer = index.data(OrderCardModel::FooterRole).isValid();
    return { option.rect.width(), footer ? kFooterHeight : cardHeight() };
}

QString OrderCardDelegate::rowText(const QModelIndex& index) const
{
    const QVariant footer = index.data(OrderCardModel::FooterRole);
    if (footer.isValid())
        return footer.toString();
    const OrderCard card = index.data(OrderCardModel::CardRole).value<OrderCard>();
    QStringList shown = QStringList { card.header, card.chipText, card.name } + card.details
        + QStringList { card.trailing, card.footerLeft, card.footerRight };
    shown.removeAll(QString());
    return shown.join(QLatin1Char('\n'));
}

void OrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QVariant footer = index.data(OrderCardModel::FooterRole);
    if (footer.isValid()) {
        painter->setPen(palette::shop::grey);
        painter->setFont(font(12));
        painter->drawText(option.rect, Qt::AlignCenter, footer.toString());
        painter->restore();
        return;
    }
    const OrderCard card = index.data(OrderCardModel::CardRole).value<OrderCard>();
    const QRect box = option.rect.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 12, 12);
    painter->fillPath(path, palette::white);

    const int inner = box.width() - 2 * kPad;
    // Header: the number and the status chip.
    painter->setFont(font(12, true));
    const QFontMetrics chipMetrics(painter->font());
    const int chipWidth = card.chipText.isEmpty() ? 0 : chipMetrics.horizontalAdvance(card.chipText) + 16;
    const QRect chip(box.right() - kPad - chipWidth, box.top() + 12, chipWidth, 20);
    if (chipWidth > 0) {
        QColor tint = card.chipColor;
        tint.setAlpha(card.chipTint * 255 / 100);
        QPainterPath chipPath;
        chipPath.addRoundedRect(QRectF(chip), 10, 10);
        painter->fillPath(chipPath, tint);
        painter->setPen(card.chipColor);
        painter->drawText(chip, Qt::AlignCenter, card.chipText);
    }
    painter->setFont(font(13));
    painter->setPen(palette::grey20);
    const QRect headerText(box.left() + kPad, box.top(), inner - chipWidth - 8, kHeader);
    painter->drawText(headerText, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(card.header, Qt::ElideRight, headerText.width()));
    painter->fillRect(QRect(box.left() + kPad, box.top() + kHeader, inner, 1), palette::grey94);

    // Body: picture, texts, count and chevron.
    const int bodyTop = box.top() + kHeader;
    const QRect picture(box.left() + kPad, bodyTop + (kBody - kPicture) / 2, kPicture, kPicture);
    QPainterPath picturePath;
    picturePath.addRoundedRect(QRectF(picture), 8, 8);
    const QPixmap pixmap = index.data(OrderCardModel::PictureRole).value<QPixmap>();
    if (!pixmap.isNull()) {
        painter->setClipPath(picturePath);
        painter->drawPixmap(picture,
            pixmap.scaled(picture.size() * painter->device()->devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                Qt::SmoothTransformation));
        painter->setClipping(false);
    } else {
        painter->fillPath(picturePath, palette::grey93);
        painter->setPen(palette::grey73);
        painter->setFont(font(24));
        painter->drawText(picture, Qt::AlignCenter, QStringLiteral("🖼"));
    }
    painter->setFont(font(13));
    const int trailingWidth = qMax(28, painter->fontMetrics().horizontalAdvance(card.trailing) + 20);
    const int textLeft = picture.right() + 12;
    const int textWidth = box.right() - kPad - trailingWidth - textLeft;
    painter->setPen(palette::shop::grey);
    painter->drawText(QRect(box.right() - kPad - trailingWidth, bodyTop, trailingWidth - 14, kBody),
        Qt::AlignRight | Qt::AlignVCenter, card.trailing);
    painter->setFont(font(20));
    painter->drawText(
        QRect(box.right() - kPad - 12, bodyTop, 12, kBody), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("›"));
    painter->setFont(font(14, true));
    painter->setPen(palette::shop::text);
    QRect nameRect(textLeft, picture.top(), textWidth, 40);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, card.name);
    int y = picture.top() + 42;
    painter->setFont(font(12));
    painter->setPen(palette::shop::grey);
    for (const QString& line : card.details) {
        if (line.isEmpty())
            continue;
        painter->drawText(QRect(textLeft, y, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(line, Qt::ElideRight, textWidth));
        y += 16;
    }
    const int footerTop = bodyTop + kBody;
    painter->fillRect(QRect(box.left() + kPad, footerTop, inner, 1), palette::grey94);
    painter->setFont(font(13));
    painter->setPen(palette::grey40);
    const QRect footerRect(box.left() + kPad, footerTop, inner, kFooter);
    painter->drawText(footerRect, Qt::AlignLeft | Qt::AlignVCenter, card.footerLeft);
    if (card.footerAmount) {
        painter->setFont(font(16, true));
        painter->setPen(palette::shop::red);
    }
    painter->drawText(footerRect, Qt::AlignRight | Qt::AlignVCenter, card.footerRight);
    painter->restore();
}

QListView* orderCardList(const QString& name, OrderCardModel* model, int reach,
    std::function<void(const QString&)> onOpen, std::function<void()> onNearEnd, std::function<void()> onPull,
    QWidget* parent)
{
    auto* view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setItemDelegate(new OrderCardDelegate(view));
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(look::kPage.name()));
    QObject::connect(view, &QListView::clicked, view, [model, onOpen = std::move(onOpen)](const QModelIndex& index) {
        if (index.row() < model->cardCount() && !model->card(index.row()).openId.isEmpty())
            onOpen(model->card(index.row()).openId);
    });
    QScrollBar* bar = view->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, view, [bar, reach, onNearEnd = std::move(onNearEnd)] {
        if (bar->value() >= bar->maximum() - reach)
            onNearEnd();
    });
    new PullToRefresh(view, std::move(onPull));
    return view;
}

} // namespace shop
