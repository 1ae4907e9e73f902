#pragma once
// The version 1 payload cipher: AES-CBC with PKCS#7 padding (the key size
// follows the key's byte count) and HMAC-SHA256 over ciphertext then IV.
// Failures throw std::runtime_error.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

class WCCipher {
public:
    // {"data", "iv", "hmac"}, lower-case hex, a fresh IV each time.
    static QJsonObject encrypt(const QString& plain, const QString& hexKey);
    // Checks the HMAC (in constant time) before decrypting.
    static QString decrypt(const QJsonObject& payload, const QString& hexKey);
    static QString computeHmac(const QByteArray& cipherText, const QByteArray& iv, const QByteArray& key);

private:
    static QByteArray _randomBytes();
};
