#pragma once
// One chain of the catalogue. Made by the chain service from a chains row and
// by ChainBean::all(); shared as std::shared_ptr and compared by identity.
#include "wallet/core/TranBean.h"

#include <QList>
#include <QString>
#include <memory>

class Chain;
class DaoManager;
struct AssetBean;
struct AddressBean;

struct ChainBean {
    qint64 cId = 0;
    qint64 networkId = 0; // the EVM chain id on EVM chains
    QString chainName;
    QString symbol;
    QString chainIcon; // the chain's own icon
    QString _iconUrl; // token icon template containing "$address"
    qint64 chainId = 0; // family: 60 EVM, 195 Tron, 501 Solana, 784 Sui, 0 Bitcoin
    qint64 orderBy = 0;
    int decimals = 0;
    QString rpcUrl;
    QString blockExplorerUrl;
    qint64 customerType = 0;

    static constexpr qint64 kEvm = 60;

    // Whether the chain's family has tokens besides its coin (every family but Bitcoin).
    bool takesTokens() const { return chainId == kEvm || chainId == 195 || chainId == 501 || chainId == 784; }

    static std::shared_ptr<ChainBean> fromTable(const Chain& row);
    // The pseudo chain standing for all chains (c_id -1), named "全部".
    static std::shared_ptr<ChainBean> all();

    // The token icon of an address: "$address" replaced, in EIP-55 form on EVM chains.
    QString iconUrl(const QString& address) const;
    QString toString() const;

    // The stored history of one asset of an address, newest first (at most 50):
    // only the native coin's rows once any is among them; decimals from the
    // live token row, else those of the asset.
    QCoro::Task<QList<TranBean>> getTranList(DaoManager& daoManager, AssetBean asset, AddressBean address) const;
};
