#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvana::walletcore {

using Bytes = std::vector<std::uint8_t>;

// Key, seed and entropy material. The buffer is wiped when the value dies or
// is overwritten, so secrets do not linger in freed memory.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size)
        : m_data(size, 0)
    {
    }
    SecretBytes(const std::uint8_t* data, std::size_t size)
        : m_data(data, data + size)
    {
    }
    explicit SecretBytes(const Bytes& bytes)
        : m_data(bytes)
    {
    }
    SecretBytes(const SecretBytes& other)
        : m_data(other.m_data)
    {
    }
    SecretBytes(SecretBytes&& other) noexcept
        : m_data(std::move(other.m_data))
    {
    }
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    std::uint8_t* data() { return m_data.data(); }
    const std::uint8_t* data() const { return m_data.data(); }
    std::size_t size() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }
    std::uint8_t& operator[](std::size_t i) { return m_data[i]; }
    std::uint8_t operator[](std::size_t i) const { return m_data[i]; }
    // A copy for callers that hand the bytes on (tests, public keys of keys).
    Bytes toBytes() const { return m_data; }
    bool operator==(const SecretBytes& other) const { return m_data == other.m_data; }

private:
    void wipe();
    std::vector<std::uint8_t> m_data;
};

// The most bytes one input may hold: the digest, key-derivation and message
// libraries underneath count sizes in int. Larger inputs are refused
// (InvalidInput) rather than cut short.
constexpr std::size_t kMaxInputSize = 0x7fffffff;
void requireIntSize(std::size_t size, const char* what);

void wipe(void* data, std::size_t size);
void wipe(std::string& text);
void wipe(Bytes& bytes);

// Lower-case hex, no prefix.
std::string toHex(const std::uint8_t* data, std::size_t size);
inline std::string toHex(const Bytes& bytes)
{
    return toHex(bytes.data(), bytes.size());
}
inline std::string toHex(const SecretBytes& bytes)
{
    return toHex(bytes.data(), bytes.size());
}
// Hex of any case with an optional "0x"/"0X" prefix; throws InvalidInput on
// an odd length or a character outside the alphabet.
Bytes fromHex(std::string_view text);
bool isHex(std::string_view text); // even length, hex digits only, no prefix

std::string base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string base64Encode(const Bytes& bytes)
{
    return base64Encode(bytes.data(), bytes.size());
}
// Standard alphabet with padding; throws InvalidInput.
Bytes base64Decode(std::string_view text);

} // namespace tolvana::walletcore
