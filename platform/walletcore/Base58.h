#pragma once

#include "walletcore/Bytes.h"

#include <optional>

namespace tolvana::walletcore::base58 {

// The longest text decode reads: the Base58 form of the largest value the
// wallet decodes, a Solana transaction of 1232 bytes (1232 x log 256 / log 58
// is under 1683 characters). Decoding is quadratic in the length, so a longer
// text is refused before any digit is read.
constexpr std::size_t kMaxDecodedText = 1683;

// Bitcoin alphabet. decode answers nothing for a character outside it or a
// text longer than kMaxDecodedText.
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
