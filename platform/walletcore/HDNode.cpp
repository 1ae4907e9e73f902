#include "walletcore/HDNode.h"

#include "walletcore/Base58.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/WalletCoreError.h"

#include <cstring>

namespace tolvana::walletcore {

namespace {
void putUInt32(std::uint8_t* out, std::uint32_t v)
{
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}
} // namespace

HDNode HDNode::fromSeed(const SecretBytes& seed, Curve curve)
{
    if (seed.size() < 16 || seed.size() > 64)
        throw WalletCoreError(ErrorCode::InvalidInput, "seed must be 16 to 64 bytes");
    static const char bitcoinSeed[] = "Bitcoin seed";
    static const char ed25519Seed[] = "ed25519 seed";
    const char* key = curve == Curve::Secp256k1 ? bitcoinSeed : ed25519Seed;
    const SecretBytes i
        = hash::hmacSha512(reinterpret_cast<const std::uint8_t*>(key), std::strlen(key), seed.data(), seed.size());
    HDNode node;
    node.m_curve = curve;
    node.m_key = SecretBytes(i.data(), 32);
    node.m_chainCode = SecretBytes(i.data() + 32, 32);
    if (curve == Curve::Secp256k1 && !secp256k1::isValidPrivateKey(node.m_key.data(), 32))
        throw WalletCoreError(ErrorCode::InvalidKey, "seed gives no valid master key");
    return node;
}

HDNode HDNode::child(std::uint32_t index) const
{
    const bool hardened = index & DerivationPath::kHardened;
    if (m_curve == Curve::Ed25519 && !hardened)
        throw WalletCoreError(ErrorCode::InvalidPath, "ed25519 derivation supports hardened levels only");
    SecretBytes data(37);
    Bytes parentPublic;
    if (hardened) {
        data[0] = 0;
        std::memcpy(data.data() + 1, m_key.data(), 32);
    } else {
        parentPublic = publicKey();
        std::memcpy(data.data(), parentPublic.data(), 33);
    }
    putUInt32(data.data() + 33, index);
    const SecretBytes i = hash::hmacSha512(m_chainCode.data(), m_chainCode.size(), data.data(), data.size());

    HDNode node;
    node.m_curve = m_curve;
    node.m_depth = m_depth + 1;
    node.m_childNumber = index;
    node.m_chainCode = SecretBytes(i.data() + 32, 32);
    if (m_curve == Curve::Secp256k1) {
        node.m_key = secp256k1::tweakAdd(m_key, i.data());
        if (parentPublic.empty())
            parentPublic = publicKey();
        const Bytes id = hash::hash160(parentPublic);
        node.m_parentFingerprint
            = std::uint32_t(id[0]) << 24 | std::uint32_t(id[1]) << 16 | std::uint32_t(id[2]) << 8 | id[3];
    } else {
        node.m_key = SecretBytes(i.data(), 32);
    }
    return node;
}

HDNode HDNode::derive(const DerivationPath& path) const
{
    HDNode node = *this;
    for (auto index : path.indices())
        node = node.child(index);
    return node;
}

Bytes HDNode::publicKey() const
{
    return m_curve == Curve::Secp256k1 ? secp256k1::publicKey(m_key, true) : ed25519::publicKey(m_key);
}

std::string HDNode::extendedPrivateKey() const
{
    if (m_curve != Curve::Secp256k1)
        throw WalletCoreError(ErrorCode::Unsupported, "extended keys are for secp256k1 only");
    Bytes data(78);
    putUInt32(data.data(), 0x0488ade4);
    data[4] = static_cast<std::uint8_t>(m_depth);
    putUInt32(data.data() + 5, m_parentFingerprint);
    putUInt32(data.data() + 9, m_childNumber);
    std::memcpy(data.data() + 13, m_chainCode.data(), 32);
    data[45] = 0;
    std::memcpy(data.data() + 46, m_key.data(), 32);
    std::string out = base58::encodeCheck(data);
    wipe(data);
    return out;
}

} // namespace tolvana::walletcore
