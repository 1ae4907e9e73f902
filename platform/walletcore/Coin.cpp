#include "walletcore/Coin.h"

#include "walletcore/Base58.h"
#include "walletcore/Bech32.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/WalletCoreError.h"

#include <cctype>

namespace tolvana::walletcore {

namespace {
void requireSupported(int coinType)
{
    if (!Coin::isSupported(coinType))
        throw WalletCoreError(ErrorCode::UnknownCoin, "unsupported coin type " + std::to_string(coinType));
}

Bytes ethereumAccount(const Bytes& publicKey)
{
    const Bytes full = secp256k1::normalizePublicKey(publicKey, false);
    const Bytes digest = hash::keccak256(full.data() + 1, 64);
    return Bytes(digest.begin() + 12, digest.end());
}

bool isTestnet(int coinType, Derivation derivation)
{
    return coinType == coin::BitcoinTestnet || derivation == Derivation::BitcoinTestnet;
}

bool isValidBitcoinAddress(std::string_view address, bool testnet)
{
    if (bech32::decodeSegwit(testnet ? "tb" : "bc", address))
        return true;
    auto payload = base58::decodeCheck(address);
    if (!payload || payload->size() != 21)
        return false;
    const std::uint8_t version = (*payload)[0];
    return testnet ? (version == 0x6f || version == 0xc4) : (version == 0x00 || version == 0x05);
}
} // namespace

bool Coin::isSupported(int coinType)
{
    switch (coinType) {
    case coin::Bitcoin:
    case coin::BitcoinTestnet:
    case coin::Ethereum:
    case coin::Tron:
    case coin::Solana:
    case coin::Sui:
        return true;
    default:
        return false;
    }
}

Curve Coin::curve(int coinType)
{
    requireSupported(coinType);
    return coinType == coin::Solana || coinType == coin::Sui ? Curve::Ed25519 : Curve::Secp256k1;
}

DerivationPath Coin::path(int coinType, Derivation derivation)
{
    requireSupported(coinType);
    if (derivation != Derivation::Default && derivation != Derivation::BitcoinTestnet)
        throw WalletCoreError(
            ErrorCode::Unsupported, "unknown derivation " + std::to_string(static_cast<int>(derivation)));
    if (derivation == Derivation::BitcoinTestnet) {
        if (coinType != coin::Bitcoin && coinType != coin::BitcoinTestnet)
            throw WalletCoreError(ErrorCode::Unsupported, "the Bitcoin testnet derivation needs a Bitcoin coin type");
        return DerivationPath("m/84'/1'/0'/0/0");
    }
    switch (coinType) {
    case coin::Bitcoin:
        return DerivationPath("m/84'/0'/0'/0/0");
    case coin::BitcoinTestnet:
        return DerivationPath("m/84'/1'/0'/0/0");
    case coin::Solana:
        return DerivationPath("m/44'/501'/0'/0'");
    case coin::Sui:
        return DerivationPath("m/44'/784'/0'/0'/0'");
    default:
        return DerivationPath::bip44(44, static_cast<std::uint32_t>(coinType), 0, 0, 0);
    }
}

bool Coin::isValidPrivateKey(const std::uint8_t* key, std::size_t size, int coinType)
{
    if (curve(coinType) == Curve::Ed25519)
        return size == 32; // every 32-byte seed is an ed25519 key
    return secp256k1::isValidPrivateKey(key, size);
}

Bytes Coin::publicKey(const SecretBytes& key, int coinType)
{
    switch (coinType) {
    case coin::Ethereum:
    case coin::Tron:
        return secp256k1::publicKey(key, false);
    case coin::Bitcoin:
    case coin::BitcoinTestnet:
        return secp256k1::publicKey(key, true);
    case coin::Solana:
    case coin::Sui:
        return ed25519::publicKey(key);
    default:
        requireSupported(coinType);
        return {};
    }
}

Bytes Coin::publicKeyFromBytes(const Bytes& raw, int coinType)
{
    if (curve(coinType) == Curve::Ed25519) {
        if (raw.size() != 32 || !ed25519::isOnCurve(raw))
            throw WalletCoreError(ErrorCode::InvalidPublicKey, "not an ed25519 public key of 32 bytes");
        return raw;
    }
    const bool compressed = coinType == coin::Bitcoin || coinType == coin::BitcoinTestnet;
    return secp256k1::normalizePublicKey(raw, compressed);
}

std::string Coin::address(const Bytes& publicKey, int coinType, Derivation derivation)
{
    requireSupported(coinType);
    switch (coinType) {
    case coin::Ethereum:
        return checksumAddress(ethereumAccount(publicKey));
    case coin::Tron: {
        Bytes payload { 0x41 };
        const Bytes account = ethereumAccount(publicKey);
        payload.insert(payload.end(), account.begin(), account.end());
        return base58::encodeCheck(payload);
    }
    case coin::Solana:
        return base58::encode(publicKeyFromBytes(publicKey, coinType));
    case coin::Sui: {
        Bytes data { 0x00 };
        const Bytes key = publicKeyFromBytes(publicKey, coinType);
        data.insert(data.end(), key.begin(), key.end());
        return "0x" + toHex(hash::blake2b256(data));
    }
    default: { // Bitcoin: native segwit (P2WPKH) of the compressed key
        const Bytes key = secp256k1::normalizePublicKey(publicKey, true);
        return bech32::encodeSegwit(isTestnet(coinType, derivation) ? "tb" : "bc", 0, hash::hash160(key));
    }
    }
}

bool Coin::isValidAddress(std::string_view address, int coinType)
{
    // Base58 decoding takes time quadratic in the text's length: a pasted
    // page of text is refused before any decoding.
    if (address.size() > kMaxAddressLength)
        return false;
    switch (coinType) {
    case coin::Ethereum:
        return isValidEthereumAddress(address);
    case coin::Tron: {
        auto payload = base58::decodeCheck(address);
        return payload && payload->size() == 21 && (*payload)[0] == 0x41;
    }
    case coin::Solana: {
        auto key = base58::decode(address);
        return key && key->size() == 32;
    }
    case coin::Sui:
        return address.size() == 66 && address.substr(0, 2) == "0x" && isHex(address.substr(2));
    case coin::Bitcoin:
        return isValidBitcoinAddress(address, false);
    case coin::BitcoinTestnet:
        return isValidBitcoinAddress(address, true);
    default:
        return false;
    }
}

std::string Coin::checksumAddress(const Bytes& account20)
{
    const std::string lower = toHex(account20);
    const Bytes digest = hash::keccak256(lower);
    std::string out = "0x";
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const int nibble = (digest[i / 2] >> (i % 2 ? 0 : 4)) & 0x0f;
        out.push_back(nibble >= 8 ? static_cast<char>(std::toupper(static_cast<unsigned char>(lower[i]))) : lower[i]);
    }
    return out;
}

bool Coin::isValidEthereumAddress(std::string_view address)
{
    if (address.size() != 42 || address.substr(0, 2) != "0x" || !isHex(address.substr(2)))
        return false;
    const std::string_view digits = address.substr(2);
    bool lower = true, upper = true;
    for (char c : digits) {
        if (std::isupper(static_cast<unsigned char>(c)))
            lower = false;
        if (std::islower(static_cast<unsigned char>(c)))
            upper = false;
    }
    if (lower || upper)
        return true;
    return checksumAddress(fromHex(digits)) == address;
}

} // namespace tolvana::walletcore
