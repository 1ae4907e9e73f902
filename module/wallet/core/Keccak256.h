#pragma once
// Keccak-256 as Ethereum uses it (the original padding 0x01, not SHA3-256's
// 0x06). The OpenSSL of our platform does not offer it.
#include <QByteArray>

class Keccak256 {
public:
    static QByteArray hash(const QByteArray& data);
};
