#pragma once

#include "walletcore/Bytes.h"
#include "walletcore/DerivationPath.h"
#include "walletcore/HDNode.h"

namespace tolvana::walletcore {

// The coin types the wallet uses. 60 serves every EVM network.
namespace coin {
constexpr int Bitcoin = 0;
constexpr int BitcoinTestnet = 1;
constexpr int Ethereum = 60;
constexpr int Tron = 195;
constexpr int Solana = 501;
constexpr int Sui = 784;
} // namespace coin

// Named derivations beside a coin's default path. The numbers are part of
// the C API.
enum class Derivation : int {
    Default = 0,
    BitcoinTestnet = 4, // m/84'/1'/0'/0/0, native segwit on the test network
};

// Curves, default paths, public keys and addresses per coin type. Every
// function throws WalletCoreError UnknownCoin for a coin type not listed above.
class Coin {
public:
    static bool isSupported(int coinType);
    static Curve curve(int coinType);
    static DerivationPath path(int coinType, Derivation derivation = Derivation::Default);

    static bool isValidPrivateKey(const std::uint8_t* key, std::size_t size, int coinType);
    // The public key in the form the coin's addresses are made from:
    // 65-byte uncompressed (60, 195), 33-byte compressed (0, 1), 32 bytes (501, 784).
    static Bytes publicKey(const SecretBytes& key, int coinType);
    // Raw bytes read as a public key of the coin's kind; throws InvalidPublicKey.
    static Bytes publicKeyFromBytes(const Bytes& raw, int coinType);

    static std::string address(const Bytes& publicKey, int coinType, Derivation derivation = Derivation::Default);
    // Longer than any address of any coin (the longest, Bech32, is at most 90).
    static constexpr std::size_t kMaxAddressLength = 128;
    static bool isValidAddress(std::string_view address, int coinType);

    // EIP-55 mixed-case form of a 20-byte account.
    static std::string checksumAddress(const Bytes& account20);
    // "0x" + 40 hex digits: all lower, all upper or a correct EIP-55 mix.
    static bool isValidEthereumAddress(std::string_view address);
};

} // namespace tolvana::walletcore
