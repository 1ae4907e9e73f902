#pragma once
// Keccak-256 as Ethereum uses it (the original padding 0x01, not SHA3-256's
// 0x06). The OpenSSL of our platform does not offer it: the wallet core's
// digest is used, reached through the process's symbols. Any thread.
#include <QByteArray>

class Keccak256 {
public:
    // Throws WalletCoreError when the wallet core is not in the process.
    static QByteArray hash(const QByteArray& data);
};
