#pragma once

#include "walletcore/Bytes.h"

#include <string>

namespace wctest {

using tolvana::walletcore::Bytes;

inline Bytes unhex(const std::string& text)
{
    return tolvana::walletcore::fromHex(text);
}
inline std::string hex(const Bytes& bytes)
{
    return tolvana::walletcore::toHex(bytes);
}
inline std::string hex(const std::string& bytes)
{
    return tolvana::walletcore::toHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
inline Bytes ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}
inline std::string str(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The mnemonic of the all-zero 128-bit entropy, used across the tests.
inline const std::string kAbandonMnemonic
    = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

} // namespace wctest
