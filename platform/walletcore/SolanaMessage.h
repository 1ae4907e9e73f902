#pragma once

#include "walletcore/Bytes.h"

#include <array>
#include <optional>

namespace tolvana::walletcore::solana {

using PublicKey = std::array<std::uint8_t, 32>;

// Base58 text to a 32-byte key; throws InvalidAddress naming the field.
PublicKey parseKey(std::string_view text, const char* field);
std::string keyText(const PublicKey& key);

struct AccountMeta {
    PublicKey key;
    bool signer;
    bool writable;
};

struct Instruction {
    PublicKey programId;
    std::vector<AccountMeta> accounts;
    Bytes data;
};

// Compiles instructions into a legacy message: fee payer first, then signed
// writable, signed read-only, writable and read-only accounts, each group in
// order of first use.
Bytes compileLegacyMessage(
    const PublicKey& feePayer, const std::vector<Instruction>& instructions, const PublicKey& recentBlockhash);

void appendCompactU16(Bytes& out, std::size_t value);

// A program-derived address (the first bump from 255 down whose hash is off
// the curve).
PublicKey findProgramAddress(const std::vector<Bytes>& seeds, const PublicKey& programId);
PublicKey associatedTokenAddress(const PublicKey& owner, const PublicKey& mint);

extern const PublicKey kSystemProgram;
extern const PublicKey kTokenProgram;
extern const PublicKey kAssociatedTokenProgram;
extern const PublicKey kComputeBudgetProgram;

} // namespace tolvana::walletcore::solana
