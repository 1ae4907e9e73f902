#pragma once
#include <QString>

class AddressFormatter {
public:
    // "0x" + the EIP-55 checksum form of the address (its "0x" dropped, lower-cased,
    // letters upper-cased where the Keccak-256 nibble is 8 or more). Does not check
    // for hex; throws WalletCoreError for more than 64 characters after the prefix.
    static QString toEIP55(const QString& address);
};
