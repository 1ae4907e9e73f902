#pragma once
// The coins a coin list shows: those of the given list on the selected chain
// (by chain icon; all of them for the all-chains chip) whose name contains
// the search text, case aside. Main thread only.
#include "wallet/model/MutilChainAssetBean.h"

#include <QAbstractListModel>
#include <memory>
#include <optional>

class SelectCoinModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Coin = std::shared_ptr<MutilChainAssetBean>;
    enum Role {
        NameRole = Qt::UserRole + 1,
        LogoRole,
        ChainIconRole,
        MultiChainRole, // held on more than one chain
        AddressRole, // the holding address of a one-chain coin, else empty
        AmountRole,
        PriceRole,
    };

    explicit SelectCoinModel(QList<Coin> coins, QObject* parent = nullptr);

    static bool matches(
        const MutilChainAssetBean& coin, const std::optional<QString>& chainIcon, const QString& search);
    // None for the all-chains chip.
    void setChainIcon(std::optional<QString> chainIcon);
    void setSearch(const QString& search);
    Coin coin(int row) const { return shown_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void apply();

    QList<Coin> coins_;
    QList<Coin> shown_;
    std::optional<QString> chainIcon_;
    QString search_;
};
