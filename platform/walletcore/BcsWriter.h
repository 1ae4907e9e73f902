#pragma once

#include "walletcore/Bytes.h"

namespace tolvana::walletcore {

// Binary Canonical Serialization: little-endian integers, ULEB128 lengths and
// enum tags, vectors as length then elements.
class BcsWriter {
public:
    void u8(std::uint8_t v) { m_out.push_back(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void uleb128(std::uint64_t v);
    void tag(std::uint32_t variant) { uleb128(variant); }
    void length(std::size_t n) { uleb128(n); }
    void fixed(const Bytes& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
    void bytes(const Bytes& bytes); // vector<u8>: length then bytes
    const Bytes& data() const { return m_out; }

private:
    void little(std::uint64_t v, int width);
    Bytes m_out;
};

} // namespace tolvana::walletcore
