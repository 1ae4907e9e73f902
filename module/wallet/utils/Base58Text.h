#pragma once
// Base58 (Bitcoin alphabet) to bytes, for key texts typed by the user. None
// for a character outside the alphabet or an empty text. Any thread.
#include <QByteArray>
#include <QString>
#include <optional>

std::optional<QByteArray> decodeBase58(const QString& text);
