#pragma once
// AES-256 in ECB mode with PKCS#7 padding, keyed by a 32-character ASCII text
// (one byte per character). Deterministic on purpose: the wallet database finds
// a wallet by comparing protected values. Failures throw WalletCoreError.
#include <QByteArray>
#include <QString>

class AESUtil {
public:
    static QByteArray encrypt(const QString& key, const QString& plain);
    static QString encrypt2Base64(const QString& key, const QString& plain);
    static QString decrypt(const QString& key, const QByteArray& cipher);
    static QString decrypt2Base64(const QString& key, const QString& base64);
};
