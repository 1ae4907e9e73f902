#include "walletcore/BcsWriter.h"

namespace tolvana::walletcore {

void BcsWriter::uleb128(std::uint64_t v)
{
    do {
        std::uint8_t byte = v & 0x7f;
        v >>= 7;
        if (v)
            byte |= 0x80;
        m_out.push_back(byte);
    } while (v);
}

void BcsWriter::bytes(const Bytes& bytes)
{
    length(bytes.size());
    fixed(bytes);
}

void BcsWriter::little(std::uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace tolvana::walletcore
