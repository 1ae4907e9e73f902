#pragma once
// A version 1 connection URI: "wc:" topic "@" version "?bridge=…&key=…".
// The key never appears in the text form.
#include <QString>

struct WCConfig {
    QString handshakeTopic;
    QString bridge; // a ws:// or wss:// address
    QString key; // hex, 32 bytes for version 1
    qint64 version = 1;
    QString peerId; // the wallet's own client id, made on parsing

    // Throws std::invalid_argument with the reason.
    static WCConfig fromUrl(const QString& url);
    QString toString() const;
};
