#pragma once
// Base58 (Bitcoin alphabet) texts of bytes: keys typed by the user, chain
// addresses and signatures. Any thread.
#include <QByteArray>
#include <QString>
#include <optional>

// None for a character outside the alphabet or an empty text.
std::optional<QByteArray> decodeBase58(const QString& text);
// Every leading zero byte becomes a "1".
QString encodeBase58(const QByteArray& bytes);
