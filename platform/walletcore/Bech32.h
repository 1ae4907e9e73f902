#pragma once

#include "walletcore/Bytes.h"

#include <optional>

namespace tolvana::walletcore::bech32 {

enum class Encoding { Bech32, Bech32m };

struct Decoded {
    Encoding encoding;
    std::string hrp; // lower case
    Bytes data; // 5-bit groups, checksum removed
};

// hrp and 5-bit data to the lower-case text with its checksum.
std::string encode(const std::string& hrp, const Bytes& values, Encoding encoding);
// Rejects mixed case, bad characters, a bad checksum and texts over 90 chars.
std::optional<Decoded> decode(std::string_view text);

// Segregated-witness addresses: version 0 uses bech32, later versions bech32m.
std::string encodeSegwit(const std::string& hrp, int version, const Bytes& program);
struct SegwitAddress {
    int version;
    Bytes program;
};
std::optional<SegwitAddress> decodeSegwit(const std::string& hrp, std::string_view address);

} // namespace tolvana::walletcore::bech32
