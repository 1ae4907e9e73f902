#include "TranListModel.h"

#include "TranRows.h"

TranListModel::TranListModel(Title title, QObject* parent)
    : QAbstractListModel(parent)
    , title_(std::move(title))
{
}

QString TranListModel::keyOf(const TranBean& tran)
{
    return QString::number(tran.cId) + QLatin1Char(':') + tran.contract;
}

void TranListModel::setRecords(QList<TranBean> records)
{
    if (records == records_ && records.size() == records_.size())
        return;
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
    for (const TranBean& tran : records_) {
        const QString key = keyOf(tran);
        if (symbols_.contains(key))
            continue;
        symbols_.insert(key, QString());
        [[maybe_unused]] QCoro::Task<void> look = lookUp(this, tran, key);
    }
}

QCoro::Task<void> TranListModel::lookUp(QPointer<TranListModel> self, TranBean tran, QString key)
{
    QString symbol;
    try {
        symbol = co_await tran.symbol();
    } catch (const std::exception&) {
        co_return; // stays "--"
    }
    if (!self)
        co_return;
    self->symbols_.insert(key, symbol);
    for (int i = 0; i < self->records_.size(); ++i) {
        if (keyOf(self->records_[i]) == key)
            emit self->dataChanged(self->index(i), self->index(i), { SymbolRole });
    }
}

int TranListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

QVariant TranListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= records_.size())
        return QVariant();
    const TranBean& tran = records_[index.row()];
    switch (role) {
    case TitleRole:
        return title_ ? title_(tran) : QString();
    case PartyRole:
        return TranRows::otherParty(tran);
    case AmountRole:
        return TranRows::amountText(tran);
    case SymbolRole: {
        const QString symbol = symbols_.value(keyOf(tran));
        return symbol.isEmpty() ? QStringLiteral("--") : symbol;
    }
    case TimeRole:
        return TranRows::timeText(tran);
    default:
        return QVariant();
    }
}
