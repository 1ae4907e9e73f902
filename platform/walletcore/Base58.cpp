#include "walletcore/Base58.h"

#include "walletcore/Hash.h"

#include <algorithm>

namespace tolvana::walletcore::base58 {

std::string encode(const std::uint8_t* data, std::size_t size)
{
    std::size_t zeros = 0;
    while (zeros < size && data[zeros] == 0)
        ++zeros;
    // Big-number division by 58, digits kept little-endian.
    std::vector<std::uint8_t> digits;
    digits.reserve(size * 138 / 100 + 1);
    for (std::size_t i = zeros; i < size; ++i) {
        int carry = data[i];
        for (auto& d : digits) {
            carry += d << 8;
            d = static_cast<std::uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry) {
            digits.push_back(static_cast<std::uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    std::string out(zeros, '1');
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        out.push_back(kAlphabet[*it]);
    return out;
}

std::optional<Bytes> decode(std::string_view text)
{
    if (text.size() > kMaxDecodedText)
        return std::nullopt;
    std::size_t ones = 0;
    while (ones < text.size() && text[ones] == '1')
        ++ones;
    Bytes bytes; // little-endian
    for (std::size_t i = ones; i < text.size(); ++i) {
        int carry = digitOf(text[i]);
        if (carry < 0)
            return std::nullopt;
        for (auto& b : bytes) {
            carry += b * 58;
            b = static_cast<std::uint8_t>(carry & 0xff);
            carry >>= 8;
        }
        while (carry) {
            bytes.push_back(static_cast<std::uint8_t>(carry & 0xff));
            carry >>= 8;
        }
    }
    Bytes out(ones, 0);
    out.insert(out.end(), bytes.rbegin(), bytes.rend());
    return out;
}

std::string encodeCheck(const Bytes& payload)
{
    Bytes data = payload;
    const Bytes checksum = hash::doubleSha256(payload);
    data.insert(data.end(), checksum.begin(), checksum.begin() + 4);
    return encode(data);
}

std::optional<Bytes> decodeCheck(std::string_view text)
{
    auto data = decode(text);
    if (!data || data->size() < 4)
        return std::nullopt;
    Bytes payload(data->begin(), data->end() - 4);
    const Bytes checksum = hash::doubleSha256(payload);
    if (!std::equal(checksum.begin(), checksum.begin() + 4, data->end() - 4))
        return std::nullopt;
    return payload;
}

} // namespace tolvana::walletcore::base58
