// Answers of a Tron full node to the wallet's reads, fee estimates and a
// transfer the node builds: every request of a call gets the same bytes.
#include "FuzzTargets.h"
#include "NodeReplies.h"
#include "wallet/data/remote/rpc/TronChainService.h"

namespace fuzztargets {

int tronNodeReply(const uint8_t* data, size_t size)
{
    NodeReplies node(data, size);
    TronChainService tron(node.url(), node.client(),
        [](qint64, QString, QString, qint64, QString, QString) -> QCoro::Task<qint64> { co_return 1; });
    const QString owner = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    const QString token = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");
    node.run(tron.getBlockNumber());
    node.run(tron.getNowBlock());
    node.run(tron.getGas());
    node.run(tron.getBalance(owner));
    node.run(tron.getTransactionInfo(QStringLiteral("01")));
    node.run(tron.getTokenBalance(owner, token));
    node.run(tron.getAllTokenBalances(owner, 1, 1));
    node.run(tron.getTokenInfo(token));
    node.run(tron.estimateEnergy(token, owner, TronChainService::transferParameter(owner, BigInt(1))));
    node.run(tron.contractCall(token, QStringLiteral("decimals"), {}));
    node.run(tron.getTransferGasLimit(owner, BigInt(1), std::nullopt));
    node.run(tron.getTransferGasLimit(owner, BigInt(1), token));
    const QString key = QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
    node.run(tron.transferSymbol(owner, token, BigInt(1), key));
    node.run(tron.transferToken(owner, owner, BigInt(1), token, key));
    return 0;
}

} // namespace fuzztargets
