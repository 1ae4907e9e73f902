#pragma once

#include "walletcore/Bytes.h"

#include <array>
#include <optional>
#include <string_view>

namespace tolvana::walletcore::base58 {

// Bitcoin alphabet.
inline constexpr std::string_view kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// The value of a character of the alphabet; -1 for any other.
constexpr int digitOf(char c)
{
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

// A text of exactly N bytes (a key), decoded by the compiler where it is a
// constant: a character outside the alphabet or a text of any other length
// does not compile there (and throws elsewhere).
template <std::size_t N> constexpr std::array<std::uint8_t, N> decodeFixed(std::string_view text)
{
    std::array<std::uint8_t, N> out {};
    std::size_t ones = 0;
    while (ones < text.size() && text[ones] == '1')
        ++ones;
    // Big-endian, from the last byte up.
    for (const char c : text.substr(ones)) {
        const int digit = digitOf(c);
        if (digit < 0)
            throw "not a base-58 character";
        unsigned carry = unsigned(digit);
        for (std::size_t i = N; i-- > 0;) {
            carry += unsigned(out[i]) * 58;
            out[i] = std::uint8_t(carry & 0xff);
            carry >>= 8;
        }
        if (carry != 0)
            throw "a value past its bytes";
    }
    // Each leading '1' stands for a zero byte and the value fills the rest.
    std::size_t zeros = 0;
    while (zeros < N && out[zeros] == 0)
        ++zeros;
    if (zeros != ones)
        throw "not a value of its bytes";
    return out;
}

// The longest text decode reads: the Base58 form of the largest value the
// wallet decodes, a Solana transaction of 1232 bytes (1232 x log 256 / log 58
// is under 1683 characters). Decoding is quadratic in the length, so a longer
// text is refused before any digit is read.
constexpr std::size_t kMaxDecodedText = 1683;

// decode answers nothing for a character outside the alphabet or a text
// longer than kMaxDecodedText.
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
