#include "walletcore/Bech32.h"

#include <cctype>

namespace tolvana::walletcore::bech32 {

namespace {
constexpr char kCharset[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::uint32_t kBech32Const = 1;
constexpr std::uint32_t kBech32mConst = 0x2bc830a3;

std::uint32_t polymod(const Bytes& values)
{
    static const std::uint32_t gen[5] = { 0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3 };
    std::uint32_t chk = 1;
    for (std::uint8_t v : values) {
        const std::uint32_t top = chk >> 25;
        chk = (chk & 0x1ffffff) << 5 ^ v;
        for (int i = 0; i < 5; ++i)
            if ((top >> i) & 1)
                chk ^= gen[i];
    }
    return chk;
}

Bytes expandHrp(const std::string& hrp)
{
    Bytes out;
    for (char c : hrp)
        out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) >> 5));
    out.push_back(0);
    for (char c : hrp)
        out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) & 31));
    return out;
}

std::optional<Bytes> convertBits(const Bytes& in, int fromBits, int toBits, bool pad)
{
    std::uint32_t acc = 0;
    int bits = 0;
    Bytes out;
    const std::uint32_t maxv = (1u << toBits) - 1;
    for (std::uint8_t value : in) {
        if (value >> fromBits)
            return std::nullopt;
        acc = (acc << fromBits) | value;
        bits += fromBits;
        while (bits >= toBits) {
            bits -= toBits;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & maxv));
        }
    }
    if (pad) {
        if (bits)
            out.push_back(static_cast<std::uint8_t>((acc << (toBits - bits)) & maxv));
    } else if (bits >= fromBits || ((acc << (toBits - bits)) & maxv)) {
        return std::nullopt;
    }
    return out;
}
} // namespace

std::string encode(const std::string& hrp, const Bytes& values, Encoding encoding)
{
    Bytes enc = expandHrp(hrp);
    enc.insert(enc.end(), values.begin(), values.end());
    enc.insert(enc.end(), 6, 0);
    const std::uint32_t mod = polymod(enc) ^ (encoding == Encoding::Bech32 ? kBech32Const : kBech32mConst);
    std::string out = hrp + '1';
    for (std::uint8_t v : values)
        out.push_back(kCharset[v]);
    for (int i = 0; i < 6; ++i)
        out.push_back(kCharset[(mod >> (5 * (5 - i))) & 31]);
    return out;
}

std::optional<Decoded> decode(std::string_view text)
{
    bool lower = false, upper = false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 33 || u > 126)
            return std::nullopt;
        lower |= std::islower(u) != 0;
        upper |= std::isupper(u) != 0;
    }
    if ((lower && upper) || text.size() > 90)
        return std::nullopt;
    const std::size_t pos = text.rfind('1');
    if (pos == std::string_view::npos || pos == 0 || pos + 7 > text.size())
        return std::nullopt;
    std::string hrp;
    for (std::size_t i = 0; i < pos; ++i)
        hrp.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
    Bytes values;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const char* p = std::char_traits<char>::find(kCharset, 32, c);
        if (!p)
            return std::nullopt;
        values.push_back(static_cast<std::uint8_t>(p - kCharset));
    }
    Bytes check = expandHrp(hrp);
    check.insert(check.end(), values.begin(), values.end());
    const std::uint32_t mod = polymod(check);
    Encoding encoding;
    if (mod == kBech32Const)
        encoding = Encoding::Bech32;
    else if (mod == kBech32mConst)
        encoding = Encoding::Bech32m;
    else
        return std::nullopt;
    values.resize(values.size() - 6);
    return Decoded { encoding, hrp, values };
}

std::string encodeSegwit(const std::string& hrp, int version, const Bytes& program)
{
    Bytes values { static_cast<std::uint8_t>(version) };
    const Bytes converted = *convertBits(program, 8, 5, true);
    values.insert(values.end(), converted.begin(), converted.end());
    return encode(hrp, values, version == 0 ? Encoding::Bech32 : Encoding::Bech32m);
}

std::optional<SegwitAddress> decodeSegwit(const std::string& hrp, std::string_view address)
{
    auto decoded = decode(address);
    if (!decoded || decoded->hrp != hrp || decoded->data.empty())
        return std::nullopt;
    const int version = decoded->data[0];
    if (version > 16)
        return std::nullopt;
    if ((version == 0) != (decoded->encoding == Encoding::Bech32))
        return std::nullopt;
    auto program = convertBits(Bytes(decoded->data.begin() + 1, decoded->data.end()), 5, 8, false);
    if (!program || program->size() < 2 || program->size() > 40)
        return std::nullopt;
    if (version == 0 && program->size() != 20 && program->size() != 32)
        return std::nullopt;
    return SegwitAddress { version, *program };
}

} // namespace tolvana::walletcore::bech32
