#include "walletcore/SolanaMessage.h"

#include "walletcore/Base58.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"
#include "walletcore/WalletCoreError.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tolvana::walletcore::solana {

// The programs' addresses as their 32 bytes, decoded by the compiler: made
// with no code at load time.
constexpr PublicKey kSystemProgram = base58::decodeFixed<32>("11111111111111111111111111111111");
constexpr PublicKey kTokenProgram = base58::decodeFixed<32>("TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA");
constexpr PublicKey kAssociatedTokenProgram = base58::decodeFixed<32>("ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL");
constexpr PublicKey kComputeBudgetProgram = base58::decodeFixed<32>("ComputeBudget111111111111111111111111111111");

PublicKey parseKey(std::string_view text, const char* field)
{
    auto bytes = base58::decode(text);
    if (!bytes || bytes->size() != 32)
        throw WalletCoreError(ErrorCode::InvalidAddress, std::string("invalid ") + field);
    PublicKey key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

std::string keyText(const PublicKey& key)
{
    return base58::encode(key.data(), key.size());
}

void appendCompactU16(Bytes& out, std::size_t value)
{
    if (value > 0xffff)
        throw WalletCoreError(ErrorCode::InvalidInput, "too many items in a message");
    do {
        std::uint8_t byte = value & 0x7f;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(byte);
    } while (value);
}

Bytes compileLegacyMessage(
    const PublicKey& feePayer, const std::vector<Instruction>& instructions, const PublicKey& recentBlockhash)
{
    std::vector<AccountMeta> metas { { feePayer, true, true } };
    auto add = [&metas](const AccountMeta& meta) {
        auto it = std::find_if(metas.begin(), metas.end(), [&](const AccountMeta& m) { return m.key == meta.key; });
        if (it == metas.end()) {
            metas.push_back(meta);
        } else {
            it->signer |= meta.signer;
            it->writable |= meta.writable;
        }
    };
    for (const auto& ix : instructions) {
        for (const auto& meta : ix.accounts)
            add(meta);
        add({ ix.programId, false, false });
    }
    // Fee payer stays first; the rest keep first-use order within each class.
    auto rank = [](const AccountMeta& m) { return (m.signer ? 0 : 2) + (m.writable ? 0 : 1); };
    std::stable_sort(metas.begin() + 1, metas.end(),
        [&rank](const AccountMeta& a, const AccountMeta& b) { return rank(a) < rank(b); });

    std::uint8_t signers = 0, readonlySigned = 0, readonlyUnsigned = 0;
    for (const auto& m : metas) {
        if (m.signer) {
            ++signers;
            if (!m.writable)
                ++readonlySigned;
        } else if (!m.writable) {
            ++readonlyUnsigned;
        }
    }
    auto indexOf = [&metas](const PublicKey& key) {
        auto it = std::find_if(metas.begin(), metas.end(), [&](const AccountMeta& m) { return m.key == key; });
        return static_cast<std::uint8_t>(it - metas.begin());
    };
    if (metas.size() > 255)
        throw WalletCoreError(ErrorCode::InvalidInput, "too many accounts in a message");

    Bytes out { signers, readonlySigned, readonlyUnsigned };
    appendCompactU16(out, metas.size());
    for (const auto& m : metas)
        out.insert(out.end(), m.key.begin(), m.key.end());
    out.insert(out.end(), recentBlockhash.begin(), recentBlockhash.end());
    appendCompactU16(out, instructions.size());
    for (const auto& ix : instructions) {
        out.push_back(indexOf(ix.programId));
        appendCompactU16(out, ix.accounts.size());
        for (const auto& meta : ix.accounts)
            out.push_back(indexOf(meta.key));
        appendCompactU16(out, ix.data.size());
        out.insert(out.end(), ix.data.begin(), ix.data.end());
    }
    return out;
}

PublicKey findProgramAddress(const std::vector<Bytes>& seeds, const PublicKey& programId)
{
    static const std::string marker = "ProgramDerivedAddress";
    for (int bump = 255; bump >= 0; --bump) {
        Bytes data;
        for (const auto& seed : seeds)
            data.insert(data.end(), seed.begin(), seed.end());
        data.push_back(static_cast<std::uint8_t>(bump));
        data.insert(data.end(), programId.begin(), programId.end());
        data.insert(data.end(), marker.begin(), marker.end());
        const Bytes candidate = hash::sha256(data);
        if (!ed25519::isOnCurve(candidate)) {
            PublicKey key;
            std::copy(candidate.begin(), candidate.end(), key.begin());
            return key;
        }
    }
    throw WalletCoreError(ErrorCode::InvalidInput, "no program address for these seeds");
}

PublicKey associatedTokenAddress(const PublicKey& owner, const PublicKey& mint)
{
    return findProgramAddress({ Bytes(owner.begin(), owner.end()), Bytes(kTokenProgram.begin(), kTokenProgram.end()),
                                  Bytes(mint.begin(), mint.end()) },
        kAssociatedTokenProgram);
}

} // namespace tolvana::walletcore::solana
