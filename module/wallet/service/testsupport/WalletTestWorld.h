#pragma once
// What the wallet's tests and benchmarks set up alike: the settings and
// column key of a wallet in the current home (TOLVANA_HOME), a chain table
// in its asset folder, the engine's own start, and a wallet whose addresses,
// tokens and balance rows are written straight into the database.
#include "wallet/model/ChainBean.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class DaoManager;

namespace wallettest {

inline const QString kSecret = QStringLiteral("Mn4Bv7Cx1Za9Sd3Fg6Hj2Kl8Qw5Er0Ty4Ui7Op1As9Df3Gh6Jk2Lz8Xc5Vb0Nm4Q");
inline const QString kColumnKey = QStringLiteral("Zm9yLXRlc3RzLW9ubHktMzJjaGFyc3h5");

// One row of the chain table.
QJsonObject chainEntry(const QString& name, int family, const QString& networkId, const QString& rpcUrl,
    const QString& symbol, int decimals, const QString& path);

// Writes the chain table the engine reads from the home's asset folder; false when the file cannot be written.
bool writeChainConfig(const QJsonArray& chains, const QString& folder = QStringLiteral("json"));

// The column key in the keychain and the wallet's settings: the development
// back end at `backendUrl` signed with kSecret, the assets in the home.
void configureWallet(const QString& backendUrl);

// Inside an engine's scope: the engine's toasts go to `toast`, the column key
// is loaded and the app bridge is set.
void startEngine(std::function<void(const QString&)> toast);

// `count` EVM networks on one RPC URL, named "Chain 1".., network ids from 1001.
QJsonArray evmChains(int count, const QString& rpcUrl);

struct SeededWallet {
    qint64 accountId = -1;
    int addresses = 0;
    int tokens = 0;
};

// A wallet with one address on each of `chains`, a balance of the chain's
// coin there, and `tokensPerChain` tokens with a balance each; all rows
// active.
QCoro::Task<SeededWallet> seedWallet(DaoManager& dao, QList<std::shared_ptr<ChainBean>> chains, int tokensPerChain);

} // namespace wallettest
