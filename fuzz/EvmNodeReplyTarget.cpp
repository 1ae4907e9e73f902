// Answers of an EVM node to the wallet's reads, fee estimates and a transfer:
// every request of a call gets the same bytes.
#include "FuzzTargets.h"
#include "NodeReplies.h"
#include "wallet/data/remote/rpc/EvmChainService.h"

namespace fuzztargets {

int evmNodeReply(const uint8_t* data, size_t size)
{
    NodeReplies node(data, size);
    EvmChainService evm(node.url(), QStringLiteral("Ethereum"), node.client());
    const QString owner = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    const QString token = QStringLiteral("0x5FbDB2315678afecb367f032d93F642f64180aa3");
    node.run(evm.getBlockNumber());
    node.run(evm.getChainId());
    node.run(evm.getNetworkId());
    node.run(evm.getGasPrice());
    node.run(evm.getGas());
    node.run(evm.getGas(BigInt(21000)));
    node.run(evm.getBalance(owner));
    node.run(evm.getTransactionCount(owner));
    node.run(evm.getTransactionInfo(QStringLiteral("0x01")));
    node.run(evm.getTokenBalance(owner, token));
    node.run(evm.getTrackedTokenBalanceMap(owner, { token, owner }));
    node.run(evm.getTokenInfo(token));
    node.run(evm.contractCall(token, QStringLiteral("balanceOf"), { owner }));
    node.run(evm.getTransferGasLimit(owner, BigInt(1), std::nullopt));
    node.run(evm.getTransferGasLimit(owner, BigInt(1), token));
    node.run(evm.sendTransaction(QStringLiteral("0x00")));
    node.run(evm.transferSymbol(
        owner, token, BigInt(1), QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80")));
    return 0;
}

} // namespace fuzztargets
