#pragma once
// Base58 (Bitcoin alphabet): key texts typed by the user, and the check form
// of addresses. Decoding answers none for a character outside the alphabet or
// an empty text. The wallet core's codec is used, reached through the
// process's symbols (WalletCoreError when it is not there). Any thread.
#include <QByteArray>
#include <QString>
#include <optional>

std::optional<QByteArray> decodeBase58(const QString& text);
QString encodeBase58(const QByteArray& bytes);
