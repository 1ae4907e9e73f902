#include "walletcore/Rlp.h"

namespace tolvana::walletcore::rlp {

namespace {
Bytes header(std::size_t length, std::uint8_t shortBase, std::uint8_t longBase)
{
    if (length <= 55)
        return { static_cast<std::uint8_t>(shortBase + length) };
    Bytes size;
    for (std::size_t v = length; v; v >>= 8)
        size.insert(size.begin(), static_cast<std::uint8_t>(v & 0xff));
    Bytes out { static_cast<std::uint8_t>(longBase + size.size()) };
    out.insert(out.end(), size.begin(), size.end());
    return out;
}
} // namespace

Bytes encodeBytes(const Bytes& data)
{
    if (data.size() == 1 && data[0] < 0x80)
        return data;
    Bytes out = header(data.size(), 0x80, 0xb7);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes encodeUInt(const Bytes& bigEndian)
{
    std::size_t first = 0;
    while (first < bigEndian.size() && bigEndian[first] == 0)
        ++first;
    return encodeBytes(Bytes(bigEndian.begin() + static_cast<std::ptrdiff_t>(first), bigEndian.end()));
}

Bytes encodeUInt(std::uint64_t value)
{
    Bytes be;
    for (; value; value >>= 8)
        be.insert(be.begin(), static_cast<std::uint8_t>(value & 0xff));
    return encodeBytes(be);
}

Bytes encodeList(std::initializer_list<Bytes> encodedItems)
{
    std::size_t total = 0;
    for (const auto& item : encodedItems)
        total += item.size();
    Bytes out = header(total, 0xc0, 0xf7);
    for (const auto& item : encodedItems)
        out.insert(out.end(), item.begin(), item.end());
    return out;
}

} // namespace tolvana::walletcore::rlp
