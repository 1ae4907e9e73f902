#pragma once
// The rows of a transaction list (the records tab, a coin page): the records
// as given, with each row's token symbol looked up once ("--" until known).
// Setting a list equal to the shown one (same ids, chains and contracts in
// the same order) changes nothing. Main thread only.
#include "wallet/core/TranBean.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <functional>

// No display text of its own: the delegate says what a row reads.
class TranListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        PartyRole,
        AmountRole,
        SymbolRole,
        TimeRole,
    };
    // The row's title in the screen's language.
    using Title = std::function<QString(const TranBean&)>;

    TranListModel(Title title, QObject* parent = nullptr);

    void setRecords(QList<TranBean> records);
    const QList<TranBean>& records() const { return records_; }
    const TranBean& record(int row) const { return records_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static QCoro::Task<void> lookUp(QPointer<TranListModel> self, TranBean tran, QString key);
    static QString keyOf(const TranBean& tran);

    Title title_;
    QList<TranBean> records_;
    QHash<QString, QString> symbols_; // by chain and contract
};
