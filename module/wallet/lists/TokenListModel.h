#pragma once
// The token management rows: each token with its balance row (status 1:
// shown on the home list), and the chain's name for its tag. Main thread.
#include "wallet/model/state/TokenList.h"

#include <QAbstractListModel>
#include <functional>

// No display text of its own: the delegate says what a row reads.
class TokenListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ContractRole,
        LogoRole,
        ChainNameRole,
        ShownRole, // the balance row's status is 1
    };
    using ChainName = std::function<QString(qint64 cId)>;

    explicit TokenListModel(ChainName chainName, QObject* parent = nullptr);

    void setPairs(QList<TokenBalancePair> pairs);
    const TokenBalancePair& pair(int row) const { return pairs_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ChainName chainName_;
    QList<TokenBalancePair> pairs_;
};
