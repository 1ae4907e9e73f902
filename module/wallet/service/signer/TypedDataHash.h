#pragma once
// The 32-byte digests of typed data that dapps have signed with an account
// key: EIP-712 (version 4 rules, which versions 3 and 4 of the dapps' calls
// share) and the legacy list form of version 1. Both throw
// std::invalid_argument with an English message for a payload they cannot
// read. Pure functions; any thread.
#include <QByteArray>
#include <QString>

struct TypedDataHash {
    // {"types", "primaryType", "domain", "message"}: Keccak-256 of 0x19 0x01,
    // the domain's struct hash and the message's struct hash.
    static QByteArray eip712(const QString& json);
    // [{"type", "name", "value"}, ...]: Keccak-256 of the hash of the packed
    // "type name" texts and the hash of the values in tight packing.
    static QByteArray legacy(const QString& json);
};
