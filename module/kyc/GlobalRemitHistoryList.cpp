#include "kyc/GlobalRemitHistoryList.h"

#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kyc/GlobalRemitRecords.h"
#include "shell/AppStrings.h"

#include <QPainter>
#include <QPainterPath>

namespace kyc {

GlobalRemitHistoryModel::GlobalRemitHistoryModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int GlobalRemitHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size()) + (more_ ? 1 : 0);
}

QVariant GlobalRemitHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool footer = index.row() >= rows_.size();
    if (role == IsFooter)
        return footer;
    if (role == Order && !footer)
        return QVariant::fromValue(rows_.at(index.row()));
    return {};
}

void GlobalRemitHistoryModel::sync(const QList<QJsonObject>& rows, bool more)
{
    const bool appended = rows.size() >= rows_.size() && rows.mid(0, rows_.size()) == rows_;
    if (!appended) {
        beginResetModel();
        rows_ = rows;
        more_ = more;
        endResetModel();
        return;
    }
    if (more_ && !more) {
        beginRemoveRows({}, int(rows_.size()), int(rows_.size()));
        more_ = false;
        endRemoveRows();
    }
    if (rows.size() > rows_.size()) {
        beginInsertRows({}, int(rows_.size()), int(rows.size()) - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (!more_ && more) {
        beginInsertRows({}, int(rows_.size()), int(rows_.size()));
        more_ = true;
        endInsertRows();
    }
}

GlobalRemitHistoryDelegate::GlobalRemitHistoryDelegate(QString language, QObject* parent)
    : QStyledItemDelegate(parent)
    , language_(std::move(language))
{
}

QSize GlobalRemitHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return { option.rect.width(), index.data(GlobalRemitHistoryModel::IsFooter).toBool() ? kFooterHeight : kRowHeight };
}

GlobalRemitHistoryDelegate::RowTexts GlobalRemitHistoryDelegate::textsOf(const QJsonObject& order) const
{
    return { RemitOrder::amountReceived(order) + QLatin1Char(' ') + RemitOrder::payoutCurrency(order, false),
        RemitOrder::receiver(order, false), RemitRecordText::status(language_, RemitOrder::status(order), false),
        RemitRecordText::get(language_, QStringLiteral("paid"))
            + shell::AppStrings::in(language_).text(QStringLiteral("labelColon")) + RemitOrder::amountPaid(order)
            + QStringLiteral("USD"),
        RemitOrder::formatDateTime(RemitOrder::createdAt(order), QString()) };
}

QString GlobalRemitHistoryDelegate::rowText(const QModelIndex& index) const
{
    if (index.data(GlobalRemitHistoryModel::IsFooter).toBool())
        return {};
    const RowTexts t = textsOf(index.data(GlobalRemitHistoryModel::Order).value<QJsonObject>());
    return QStringList { RemitRecordText::get(language_, QStringLiteral("actualAmount")), t.received, t.receiver,
        t.status, t.paid, t.time }
        .join(QLatin1Char('\n'));
}

namespace {

// A chip of `text` in `color` on a 10 % tint with a border of it; returns its width.
qreal drawChip(QPainter* p, const QPointF& at, const QString& text, const QColor& color, const QFont& font)
{
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 14;
    const QRectF chip(at, QSizeF(width, 20));
    QColor tint = color;
    tint.setAlphaF(0.1);
    QPainterPath path;
    path.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p->fillPath(path, tint);
    p->setPen(QPen(color, 1));
    p->drawPath(path);
    p->setFont(font);
    p->drawText(chip, Qt::AlignCenter, text);
    return width;
}

} // namespace

void GlobalRemitHistoryDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = option.rect;
    if (index.data(GlobalRemitHistoryModel::IsFooter).toBool()) {
        p->setPen(QPen(finance::look::kGrey, 2));
        p->drawArc(QRectF(r.center().x() - 9, r.center().y() - 9, 18, 18), 0, 270 * 16);
        p->restore();
        return;
    }
    const QJsonObject order = index.data(GlobalRemitHistoryModel::Order).value<QJsonObject>();
    const QRectF card = r.adjusted(16, 6, -16, -6);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 14, 14);
    p->fillPath(cardPath, palette::coolGrey98);
    p->setPen(QPen(finance::look::kBorder, 1));
    p->drawPath(cardPath);

    const QRectF inner = card.adjusted(14, 12, -14, -12);
    QFont font = option.font;
    font.setPixelSize(12);
    p->setFont(font);
    p->setPen(finance::look::kGrey);
    p->drawText(QRectF(inner.left(), inner.top(), inner.width() / 2, 16), Qt::AlignLeft | Qt::AlignVCenter,
        RemitRecordText::get(language_, QStringLiteral("actualAmount")));
    const RowTexts texts = textsOf(order);
    QFont big = option.font;
    big.setPixelSize(20);
    big.setBold(true);
    p->setFont(big);
    p->setPen(finance::look::kBlue);
    p->drawText(QRectF(inner.left(), inner.top() + 18, inner.width() * 0.6, 28), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(big).elidedText(texts.received, Qt::ElideRight, int(inner.width() * 0.6)));

    QFont name = option.font;
    name.setPixelSize(14);
    p->setFont(name);
    p->setPen(finance::look::kNearBlack);
    p->drawText(QRectF(inner.center().x(), inner.top(), inner.width() / 2, 18), Qt::AlignRight | Qt::AlignVCenter,
        QFontMetrics(name).elidedText(texts.receiver, Qt::ElideRight, int(inner.width() / 2)));
    // The order's own status, and only that: a row never shows states it is not in.
    QFont small = option.font;
    small.setPixelSize(11);
    const qreal statusWidth = QFontMetricsF(small).horizontalAdvance(texts.status) + 14;
    drawChip(p, QPointF(inner.right() - statusWidth, inner.top() + 24), texts.status,
        RemitRecordText::statusColor(RemitOrder::status(order)), small);

    p->setFont(font);
    p->setPen(finance::look::kText);
    const qreal line2 = inner.top() + 56;
    p->drawText(QRectF(inner.left(), line2, inner.width() * 0.6, 18), Qt::AlignLeft | Qt::AlignVCenter, texts.paid);
    p->setPen(finance::look::kGrey);
    p->drawText(
        QRectF(inner.center().x(), line2, inner.width() / 2, 18), Qt::AlignRight | Qt::AlignVCenter, texts.time);
    p->restore();
}

} // namespace kyc
