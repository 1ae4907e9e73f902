// Answers of a Solana node to the wallet's reads, fee estimates and
// transfers: every request of a call gets the same bytes.
#include "FuzzTargets.h"
#include "NodeReplies.h"
#include "wallet/data/remote/rpc/SolanaChainService.h"

namespace fuzztargets {

int solanaNodeReply(const uint8_t* data, size_t size)
{
    NodeReplies node(data, size);
    SolanaChainService solana(node.url(), QStringLiteral("Solana"), node.client());
    const QString owner = QStringLiteral("4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T");
    const QString mint = QStringLiteral("So11111111111111111111111111111111111111112");
    node.run(solana.getBlockNumber());
    node.run(solana.getGas());
    node.run(solana.getBalance(owner));
    node.run(solana.getTransactionInfo(QStringLiteral("sig")));
    node.run(solana.getTokenBalance(owner, mint));
    node.run(solana.getTrackedTokenBalances(owner, 1, 1, { mint }));
    node.run(solana.getTokenInfo(mint));
    node.run(solana.getTransferGasLimit(owner, BigInt(1), std::nullopt));
    node.run(solana.getTransferGasLimit(owner, BigInt(1), mint));
    const QString key = QStringLiteral("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    node.run(solana.transferSymbol(owner, mint, BigInt(1), key));
    node.run(solana.transferToken(owner, owner, BigInt(1), mint, key));
    return 0;
}

} // namespace fuzztargets
