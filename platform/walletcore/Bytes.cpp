#include "walletcore/Bytes.h"

#include "walletcore/WalletCoreError.h"

#include <sodium.h>

namespace tolvana::walletcore {

SecretBytes& SecretBytes::operator=(const SecretBytes& other)
{
    if (this != &other) {
        wipe();
        m_data = other.m_data;
    }
    return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        wipe();
        m_data = std::move(other.m_data);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    wipe();
}

void SecretBytes::wipe()
{
    walletcore::wipe(m_data.data(), m_data.size());
}

void wipe(void* data, std::size_t size)
{
    if (data && size)
        sodium_memzero(data, size);
}

void wipe(std::string& text)
{
    wipe(text.data(), text.size());
    text.clear();
}

void wipe(Bytes& bytes)
{
    wipe(bytes.data(), bytes.size());
    bytes.clear();
}

std::string toHex(const std::uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool isHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return false;
    for (char c : text)
        if (hexValue(c) < 0)
            return false;
    return true;
}

Bytes fromHex(std::string_view text)
{
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (!isHex(text))
        throw WalletCoreError(ErrorCode::InvalidInput, "invalid hex text");
    Bytes out(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(hexValue(text[2 * i]) << 4 | hexValue(text[2 * i + 1]));
    return out;
}

std::string base64Encode(const std::uint8_t* data, std::size_t size)
{
    const std::size_t length = sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL);
    std::string out(length, '\0');
    sodium_bin2base64(out.data(), length, data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(length - 1); // drop the terminating NUL
    return out;
}

Bytes base64Decode(std::string_view text)
{
    Bytes out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(
            out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text.data() + text.size())
        throw WalletCoreError(ErrorCode::InvalidInput, "invalid base64 text");
    out.resize(length);
    return out;
}

void requireIntSize(std::size_t size, const char* what)
{
    if (size > kMaxInputSize)
        throw WalletCoreError(
            ErrorCode::InvalidInput, std::string(what) + " too large: " + std::to_string(size) + " bytes");
}

} // namespace tolvana::walletcore

namespace {
// libsodium must be initialised once before its random source and curve
// functions run; doing it at load time keeps every entry point safe.
[[maybe_unused]] const int sodiumReady = sodium_init();
} // namespace
