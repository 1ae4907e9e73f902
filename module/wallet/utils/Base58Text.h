#pragma once
// Base58 (Bitcoin alphabet): key texts typed by the user, and the check form
// of addresses. Decoding answers none for a character outside the alphabet or
// an empty text. Any thread.
#include <QByteArray>
#include <QString>
#include <optional>

std::optional<QByteArray> decodeBase58(const QString& text);
QString encodeBase58(const QByteArray& bytes);
