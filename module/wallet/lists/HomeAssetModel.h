#pragma once
// The wallet home's asset rows: one row per coin (a coin held on several
// chains is one row), as HomePageLogic::rows makes them. Main thread only.
#include "wallet/model/MutilChainAssetBean.h"

#include <QAbstractListModel>
#include <memory>

// No display text of its own: the delegate says what a row reads.
class HomeAssetModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Row = std::shared_ptr<MutilChainAssetBean>;
    enum Role {
        SymbolRole = Qt::UserRole + 1,
        LogoRole,
        ChainIconRole, // "-" for a coin on several chains
        MultiChainRole,
        AmountRole,
        PriceRole,
        ValuationRole,
        TagRole, // the chain's name or "多链", shown in the development environment only
        // What stands in place of the value line of a coin whose balance the
        // last refresh could not read; empty when it was read.
        UnreadRole,
    };

    explicit HomeAssetModel(QObject* parent = nullptr);

    // Replaces the rows; `tags` and `unread` are parallel to them (empty for none).
    void setRows(QList<MutilChainAssetBean> rows, QStringList tags = {}, QStringList unread = {});
    Row row(int index) const { return rows_.value(index); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Row> rows_;
    QStringList tags_;
    QStringList unread_;
};
