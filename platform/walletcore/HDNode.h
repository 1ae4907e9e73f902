#pragma once

#include "walletcore/Bytes.h"
#include "walletcore/DerivationPath.h"

namespace tolvana::walletcore {

enum class Curve { Secp256k1, Ed25519 };

// One node of a hierarchical deterministic key tree: BIP-32 on secp256k1,
// SLIP-10 on ed25519 (hardened levels only). Holds its key as a secret.
class HDNode {
public:
    static HDNode fromSeed(const SecretBytes& seed, Curve curve);

    HDNode child(std::uint32_t index) const;
    HDNode derive(const DerivationPath& path) const;

    Curve curve() const { return m_curve; }
    const SecretBytes& privateKey() const { return m_key; }
    const SecretBytes& chainCode() const { return m_chainCode; }
    int depth() const { return m_depth; }
    std::uint32_t parentFingerprint() const { return m_parentFingerprint; }
    std::uint32_t childNumber() const { return m_childNumber; }
    // 33-byte compressed key on secp256k1, 32 bytes on ed25519.
    Bytes publicKey() const;
    // Extended private key text (Base58Check, version 0x0488ade4 "xprv");
    // secp256k1 only. Handle it as a secret.
    std::string extendedPrivateKey() const;

private:
    HDNode() = default;
    Curve m_curve = Curve::Secp256k1;
    SecretBytes m_key;
    SecretBytes m_chainCode;
    int m_depth = 0;
    std::uint32_t m_parentFingerprint = 0;
    std::uint32_t m_childNumber = 0;
};

} // namespace tolvana::walletcore
