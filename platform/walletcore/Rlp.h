#pragma once

#include "walletcore/Bytes.h"

#include <initializer_list>

namespace tolvana::walletcore::rlp {

// A byte string item.
Bytes encodeBytes(const Bytes& data);
// An unsigned integer given as big-endian bytes: leading zero bytes are
// dropped, so zero becomes the empty string (0x80) as the encoding demands.
Bytes encodeUInt(const Bytes& bigEndian);
Bytes encodeUInt(std::uint64_t value);
// A list of already encoded items.
Bytes encodeList(std::initializer_list<Bytes> encodedItems);

} // namespace tolvana::walletcore::rlp
