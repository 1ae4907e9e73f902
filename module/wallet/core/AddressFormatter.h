#pragma once
#include <QString>

// One address text, written in its checksum or shortened form.
class AddressFormatter {
public:
    explicit AddressFormatter(QString address)
        : address_(std::move(address))
    {
    }
    QString toEIP55() const { return toEIP55(address_); }
    // The first and last `length` characters around "..."; throws
    // WalletCoreError when the address is shorter than `length`.
    QString mask(int length = 10) const;

    // "0x" + the EIP-55 checksum form of the address (its first "0x" dropped, lower-cased,
    // letters upper-cased where the Keccak-256 nibble is 8 or more). Does not check
    // for hex; throws WalletCoreError for more than 64 characters after the prefix.
    static QString toEIP55(const QString& address);

private:
    QString address_;
};
