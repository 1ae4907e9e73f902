#pragma once
// Coins sent from the demo wallet on the world's chains from outside the app,
// as another device holding its words sends them: each transfer signed with
// the wallet's own key for the chain and handed to the chain's node, and the
// node's receipt and balances read back. For tests; every call waits for its
// node's answer (with a bound), running the event loop meanwhile.
#include <QString>

namespace world {

// "evm", "solana", "tron" or "sui", as the world's manifest names the nodes.
struct DemoSend {
    QString chain;
    QString node; // the node's address
    QString from; // the demo wallet's address on the chain
};

// The transaction's id once the node took it; empty, with why, when it refused it.
QString sendFromDemoWallet(const DemoSend& send, const QString& to, quint64 amount, QString* why);
// What the node holds of a transaction (its block or slot, and outcome or fee),
// as a text; empty while it holds nothing of it.
QString receiptOf(const QString& chain, const QString& node, const QString& id);
// What the address holds of the chain's coin, in its smallest unit, as decimal text.
QString balanceOf(const QString& chain, const QString& node, const QString& address);

} // namespace world
