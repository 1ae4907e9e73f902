// Answers of a Sui node to the wallet's reads, gas budgets and a payment:
// every request of a call gets the same bytes.
#include "FuzzTargets.h"
#include "NodeReplies.h"
#include "wallet/data/remote/rpc/SuiChainService.h"

namespace fuzztargets {

int suiNodeReply(const uint8_t* data, size_t size)
{
    NodeReplies node(data, size);
    SuiChainService sui(node.url(), node.client());
    const QString owner = QStringLiteral("0x8b3a5e1ca2d2e5a0a3e9ed3c5f4b5a9c0e1d2f3a4b5c6d7e8f9a0b1c2d3e4f5a");
    const QString coin = QStringLiteral("0xdba3::usdc::USDC");
    node.run(sui.getBlockNumber());
    node.run(sui.getGasPrice());
    node.run(sui.getReferenceGasPrice());
    node.run(sui.getGas(BigInt(1)));
    node.run(sui.getBalance(owner));
    node.run(sui.getTokenBalance(owner, coin));
    node.run(sui.getCoins(owner, coin));
    node.run(sui.getTokenInfo(coin));
    node.run(sui.getTransactionInfo(QStringLiteral("digest")));
    node.run(sui.getTransferGasLimit(owner, BigInt(1), std::nullopt));
    node.run(sui.getTransferGasLimit(owner, BigInt(1), coin));
    const QString key = QStringLiteral("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    node.run(sui.transferSymbol(owner, owner, BigInt(1), key));
    node.run(sui.transferToken(owner, owner, BigInt(1), coin, key));
    return 0;
}

} // namespace fuzztargets
