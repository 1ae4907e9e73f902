#include "finance/StatementList.h"

#include "kit/FinanceLook.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace finance {

StatementListModel::StatementListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int StatementListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size()) + 1;
}

QVariant StatementListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() > rows_.size())
        return {};
    if (index.row() == rows_.size()) {
        switch (role) {
        case IsFooter:
            return true;
        case More:
            return more_;
        case Qt::DisplayRole:
        case Title:
            return more_ ? QString() : allLoaded_;
        default:
            return {};
        }
    }
    const StatementRow& row = rows_.at(index.row());
    switch (role) {
    case IsFooter:
        return false;
    case Income:
        return row.income;
    case Qt::DisplayRole:
    case Title:
        return row.describe.isEmpty() ? (row.income ? income_ : expense_) : row.describe;
    case Amount:
        return row.signedAmount();
    case Time:
        return row.time;
    case Tag:
        return fixedTag_.isEmpty() ? row.cashtype : fixedTag_;
    default:
        return {};
    }
}

void StatementListModel::sync(const StatementState& state, const QString& income, const QString& expense,
    const QString& allLoaded, const QString& fixedTag)
{
    const bool textsChanged
        = income != income_ || expense != expense_ || allLoaded != allLoaded_ || fixedTag != fixedTag_;
    income_ = income;
    expense_ = expense;
    allLoaded_ = allLoaded;
    fixedTag_ = fixedTag;
    const QList<StatementRow>& rows = state.rows();
    bool extends = rows.size() >= rows_.size();
    for (qsizetype i = 0; extends && i < rows_.size(); ++i)
        extends = rows.at(i).describe == rows_.at(i).describe && rows.at(i).amountText == rows_.at(i).amountText
            && rows.at(i).time == rows_.at(i).time;
    if (!extends) {
        beginResetModel();
        rows_ = rows;
        more_ = state.more();
        endResetModel();
        return;
    }
    if (rows.size() > rows_.size()) {
        beginInsertRows({}, int(rows_.size()), int(rows.size()) - 1);
        rows_.append(rows.mid(rows_.size()));
        endInsertRows();
    }
    const bool footerChanged = more_ != state.more();
    more_ = state.more();
    if (textsChanged && !rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1));
    if (footerChanged || textsChanged)
        emit dataChanged(index(int(rows_.size())), index(int(rows_.size())));
}

StatementRowDelegate::StatementRowDelegate(QColor tagBackground, QObject* parent)
    : QStyledItemDelegate(parent)
    , tagBackground_(tagBackground)
{
}

QSize StatementRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return { option.rect.width(), index.data(StatementListModel::IsFooter).toBool() ? kFooterHeight : kRowHeight };
}

void StatementRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = option.rect;
    if (index.data(StatementListModel::IsFooter).toBool()) {
        QFont font = option.font;
        font.setPixelSize(13);
        p->setFont(font);
        p->setPen(look::kGrey);
        if (index.data(StatementListModel::More).toBool()) {
            p->setPen(QPen(look::kGrey, 2));
            p->drawArc(QRectF(r.center().x() - 9, r.center().y() - 9, 18, 18), 0, 270 * 16);
        } else {
            p->drawText(r, Qt::AlignCenter, index.data(StatementListModel::Title).toString());
        }
        p->restore();
        return;
    }
    const QRectF card = r.adjusted(16, 4, -16, -4);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 14, 14);
    p->fillPath(cardPath, Qt::white);

    const bool income = index.data(StatementListModel::Income).toBool();
    const QColor tone = income ? look::kGreen : look::kRed;
    QColor light = tone;
    light.setAlpha(28);
    const QRectF icon(card.left() + 12, card.center().y() - 23, 46, 46);
    QPainterPath iconPath;
    iconPath.addRoundedRect(icon, 12, 12);
    p->fillPath(iconPath, light);
    QFont font = option.font;
    font.setPixelSize(22);
    font.setBold(true);
    p->setFont(font);
    p->setPen(tone);
    p->drawText(icon, Qt::AlignCenter, income ? QStringLiteral("↙") : QStringLiteral("↗"));

    QFont amountFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    amountFont.setPixelSize(16);
    amountFont.setBold(true);
    const QString amount = index.data(StatementListModel::Amount).toString();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    p->setFont(amountFont);
    p->drawText(QRectF(card.right() - 12 - amountWidth, card.top(), amountWidth, card.height()),
        Qt::AlignVCenter | Qt::AlignRight, amount);

    const double textLeft = icon.right() + 12;
    const double textWidth = card.right() - 24 - amountWidth - textLeft;
    font.setPixelSize(15);
    font.setBold(false);
    font.setWeight(QFont::DemiBold);
    p->setFont(font);
    p->setPen(look::kNearBlack);
    const QString title = QFontMetrics(font).elidedText(
        index.data(StatementListModel::Title).toString(), Qt::ElideRight, int(textWidth));
    p->drawText(QRectF(textLeft, card.top() + 12, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, title);

    QFont small = option.font;
    small.setPixelSize(11);
    p->setFont(small);
    const QString tag = index.data(StatementListModel::Tag).toString();
    const int tagWidth = QFontMetrics(small).horizontalAdvance(tag) + 12;
    const QRectF tagRect(textLeft, card.top() + 40, tagWidth, 18);
    QPainterPath tagPath;
    tagPath.addRoundedRect(tagRect, 6, 6);
    p->fillPath(tagPath, tagBackground_);
    p->setPen(look::kGrey);
    p->drawText(tagRect, Qt::AlignCenter, tag);
    p->drawText(QRectF(tagRect.right() + 8, tagRect.top(), textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(StatementListModel::Time).toString());
    p->restore();
}

} // namespace finance
