#pragma once

#include "walletcore/Bytes.h"

#include <optional>

namespace tolvana::walletcore::base58 {

// Bitcoin alphabet. decode answers nothing for a character outside it.
std::string encode(const std::uint8_t* data, std::size_t size);
inline std::string encode(const Bytes& data)
{
    return encode(data.data(), data.size());
}
std::optional<Bytes> decode(std::string_view text);

// Payload followed by the first four bytes of its double SHA-256.
std::string encodeCheck(const Bytes& payload);
std::optional<Bytes> decodeCheck(std::string_view text);

} // namespace tolvana::walletcore::base58
