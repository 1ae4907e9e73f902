// Answers of a Solana node to the wallet's reads, fee estimates and
// transfers: every request of a call gets the same bytes; and the node's fee
// answers alone, its other answers sound, so that the fees reach the signing.
#include "FuzzTargets.h"
#include "NodeReplies.h"
#include "wallet/data/remote/rpc/SolanaChainService.h"

namespace fuzztargets {

namespace {

const QString kOwner = QStringLiteral("4Nd1mBQtrMJVYVfKf2PJy9NZUZdTAsp7D4xWLs4gDB4T");
const QString kMint = QStringLiteral("So11111111111111111111111111111111111111112");

// Both kinds of fee estimate, and both transfers to their signing.
void feesAndTransfers(NodeReplies& node, SolanaChainService& solana)
{
    node.run(solana.getTransferGasLimit(kOwner, BigInt(1), std::nullopt));
    node.run(solana.getTransferGasLimit(kOwner, BigInt(1), kMint));
    const QString key = QStringLiteral("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    node.run(solana.transferSymbol(kOwner, kMint, BigInt(1), key));
    node.run(solana.transferToken(kOwner, kOwner, BigInt(1), kMint, key));
}

QByteArray answer(const QByteArray& result)
{
    return R"({"jsonrpc":"2.0","id":0,"result":)" + result + "}";
}

} // namespace

int solanaNodeReply(const uint8_t* data, size_t size)
{
    NodeReplies node(data, size);
    SolanaChainService solana(node.url(), QStringLiteral("Solana"), node.client());
    node.run(solana.getBlockNumber());
    node.run(solana.getGas());
    node.run(solana.getBalance(kOwner));
    node.run(solana.getTransactionInfo(QStringLiteral("sig")));
    node.run(solana.getTokenBalance(kOwner, kMint));
    node.run(solana.getTrackedTokenBalances(kOwner, 1, 1, { kMint }));
    node.run(solana.getTokenInfo(kMint));
    feesAndTransfers(node, solana);
    return 0;
}

int solanaFeeReply(const uint8_t* data, size_t size)
{
    const QByteArray owner = kOwner.toLatin1();
    // A mint account of 82 bytes with 6 decimals at byte 44.
    QByteArray mintData(82, '\0');
    mintData[44] = 6;
    const QHash<QString, QByteArray> sound {
        { QStringLiteral("getLatestBlockhash"),
            answer(R"({"context":{"slot":1},"value":{"blockhash":")" + owner + R"(","lastValidBlockHeight":100}})") },
        { QStringLiteral("simulateTransaction"),
            answer(R"({"context":{"slot":1},"value":{"err":null,"unitsConsumed":450}})") },
        { QStringLiteral("getTokenAccountsByOwner"),
            answer(R"({"context":{"slot":1},"value":[{"pubkey":")" + owner + R"("}]})") },
        { QStringLiteral("getAccountInfo"),
            answer(R"({"context":{"slot":1},"value":{"data":[")" + mintData.toBase64() + R"(","base64"]}})") },
        { QStringLiteral("sendTransaction"), answer(R"("signature")") },
    };
    NodeReplies node(data, size, sound);
    SolanaChainService solana(node.url(), QStringLiteral("Solana"), node.client());
    feesAndTransfers(node, solana);
    return 0;
}

} // namespace fuzztargets
