#include "TestVectors.h"
#include "walletcore/Base58.h"
#include "walletcore/Coin.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Mnemonic.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/WalletCoreError.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

using namespace tolvana::walletcore;
using namespace wctest;

namespace {
HDNode walletNode(const std::string& mnemonic, int coinType, const std::string& path)
{
    return HDNode::fromSeed(Mnemonic::toSeed(mnemonic), Coin::curve(coinType)).derive(DerivationPath(path));
}

std::string addressAt(
    const std::string& mnemonic, int coinType, const std::string& path, Derivation derivation = Derivation::Default)
{
    const HDNode node = walletNode(mnemonic, coinType, path);
    return Coin::address(Coin::publicKey(node.privateKey(), coinType), coinType, derivation);
}

// An ed25519 key of the mnemonic at hardened levels, computed here with
// OpenSSL and libsodium only, apart from the library under test.
Bytes independentEd25519PublicKey(const std::string& mnemonic, std::initializer_list<std::uint32_t> levels)
{
    unsigned char seed[64];
    const std::string salt = "mnemonic";
    PKCS5_PBKDF2_HMAC(mnemonic.data(), static_cast<int>(mnemonic.size()),
        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 2048, EVP_sha512(), 64,
        seed);
    unsigned char i[64];
    unsigned int length = 0;
    HMAC(EVP_sha512(), "ed25519 seed", 12, seed, 64, i, &length);
    for (std::uint32_t level : levels) {
        unsigned char data[37] = { 0 };
        std::copy(i, i + 32, data + 1);
        const std::uint32_t index = level | 0x80000000u;
        data[33] = static_cast<unsigned char>(index >> 24);
        data[34] = static_cast<unsigned char>(index >> 16);
        data[35] = static_cast<unsigned char>(index >> 8);
        data[36] = static_cast<unsigned char>(index);
        unsigned char chain[32];
        std::copy(i + 32, i + 64, chain);
        HMAC(EVP_sha512(), chain, 32, data, sizeof data, i, &length);
    }
    unsigned char pk[32], sk[64];
    crypto_sign_seed_keypair(pk, sk, i);
    return Bytes(pk, pk + 32);
}

// Base58 by big-number division, a different method from the library's.
std::string independentBase58(const Bytes& bytes)
{
    static const char alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    boost::multiprecision::cpp_int n = 0;
    for (auto b : bytes)
        n = n * 256 + b;
    std::string out;
    while (n > 0) {
        out.insert(out.begin(), alphabet[static_cast<int>(n % 58)]);
        n /= 58;
    }
    for (auto b : bytes) {
        if (b)
            break;
        out.insert(out.begin(), '1');
    }
    return out;
}
} // namespace

TEST(Address, Eip55Examples)
{
    // The examples of EIP-55, including the all-caps and all-lower ones.
    for (std::string address :
        { "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359",
            "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb",
            "0x52908400098527886E0F7030069857D2E4169EE7", "0x8617E340B3D01FA5F11F306F4090FD50E238070D",
            "0xde709f2102306220921060314715629080e2fb77", "0x27b1fdb04752bbc536007a920d24acb045561c26" }) {
        EXPECT_EQ(Coin::checksumAddress(unhex(address)), address);
        EXPECT_TRUE(Coin::isValidEthereumAddress(address)) << address;
    }
    // One letter of a mixed-case form flipped breaks its checksum.
    EXPECT_FALSE(Coin::isValidEthereumAddress("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD"));
    EXPECT_FALSE(Coin::isValidEthereumAddress("5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"));
    EXPECT_FALSE(Coin::isValidEthereumAddress("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeA"));
}

TEST(Address, PublishedAddressesOfTheZeroMnemonic)
{
    // The first Ethereum account and the first BIP-84 receiving address
    // (BIP-84's own test vector) of "abandon ... about".
    EXPECT_EQ(
        addressAt(kAbandonMnemonic, coin::Ethereum, "m/44'/60'/0'/0/0"), "0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    EXPECT_EQ(
        addressAt(kAbandonMnemonic, coin::Bitcoin, "m/84'/0'/0'/0/0"), "bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    // Tron wraps the same 20-byte account in Base58Check with 0x41.
    const std::string tron = addressAt(kAbandonMnemonic, coin::Tron, "m/44'/60'/0'/0/0");
    auto payload = base58::decodeCheck(tron);
    ASSERT_TRUE(payload);
    EXPECT_EQ(tron[0], 'T');
    EXPECT_EQ(hex(*payload), "41" + std::string("9858effd232b4033e47d90003d41ec34ecaeda94"));
}

TEST(Address, SolanaAndSuiRecomputedIndependently)
{
    const Bytes solanaKey = independentEd25519PublicKey(kAbandonMnemonic, { 44, 501, 0, 0 });
    const std::string solana = addressAt(kAbandonMnemonic, coin::Solana, "m/44'/501'/0'/0'");
    EXPECT_EQ(solana, independentBase58(solanaKey));
    EXPECT_EQ(solana, "HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");

    const Bytes suiKey = independentEd25519PublicKey(kAbandonMnemonic, { 44, 784, 0, 0, 0 });
    Bytes flagged { 0x00 };
    flagged.insert(flagged.end(), suiKey.begin(), suiKey.end());
    unsigned char digest[32];
    crypto_generichash(digest, 32, flagged.data(), flagged.size(), nullptr, 0);
    const std::string sui = addressAt(kAbandonMnemonic, coin::Sui, "m/44'/784'/0'/0'/0'");
    EXPECT_EQ(sui, "0x" + hex(Bytes(digest, digest + 32)));
    EXPECT_EQ(sui, "0x5e93a736d04fbb25737aa40bee40171ef79f65fae833749e3c089fe7cc2161f1");
}

TEST(Address, BitcoinTestnetDerivation)
{
    const HDNode testnet
        = walletNode(kAbandonMnemonic, coin::Bitcoin, Coin::path(coin::Bitcoin, Derivation::BitcoinTestnet).text());
    EXPECT_EQ(Coin::path(coin::Bitcoin, Derivation::BitcoinTestnet).text(), "m/84'/1'/0'/0/0");
    const Bytes publicKey = Coin::publicKey(testnet.privateKey(), coin::Bitcoin);
    const std::string viaDerivation = Coin::address(publicKey, coin::Bitcoin, Derivation::BitcoinTestnet);
    EXPECT_EQ(viaDerivation.substr(0, 4), "tb1q");
    EXPECT_EQ(Coin::address(publicKey, coin::BitcoinTestnet), viaDerivation);
    EXPECT_TRUE(Coin::isValidAddress(viaDerivation, coin::BitcoinTestnet));
    EXPECT_FALSE(Coin::isValidAddress(viaDerivation, coin::Bitcoin));
    EXPECT_THROW(Coin::path(coin::Ethereum, Derivation::BitcoinTestnet), WalletCoreError);
}

TEST(Address, ValidationPerCoinType)
{
    const std::string eth = "0x9858EfFD232B4033E47d90003D41EC34EcaEda94";
    const std::string tron = addressAt(kAbandonMnemonic, coin::Tron, "m/44'/195'/0'/0/0");
    const std::string sol = "HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk";
    const std::string sui = "0x5e93a736d04fbb25737aa40bee40171ef79f65fae833749e3c089fe7cc2161f1";
    const std::string btc = "bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu";
    std::string tronAltered = tron;
    tronAltered[10] = tronAltered[10] == 'a' ? 'b' : 'a';
    struct Case {
        std::string address;
        int coinType;
        bool valid;
    } cases[] = {
        { eth, coin::Ethereum, true },
        { "0x9858effd232b4033e47d90003d41ec34ecaeda94", coin::Ethereum, true },
        { "0x9858EfFD232B4033E47d90003D41EC34EcaEda9", coin::Ethereum, false },
        { tron, coin::Tron, true },
        { tronAltered, coin::Tron, false },
        { "1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2", coin::Tron, false }, // Base58Check, wrong prefix
        { eth, coin::Tron, false },
        { sol, coin::Solana, true },
        { "11111111111111111111111111111111", coin::Solana, true }, // the system program
        { sol.substr(0, 40), coin::Solana, false },
        { sol + "0", coin::Solana, false },
        { sui, coin::Sui, true },
        { sui.substr(0, 65), coin::Sui, false },
        { eth, coin::Sui, false },
        { btc, coin::Bitcoin, true },
        { "1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2", coin::Bitcoin, true },
        { "3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy", coin::Bitcoin, true },
        { "bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyv", coin::Bitcoin, false },
        { btc, coin::BitcoinTestnet, false },
        { "", coin::Ethereum, false },
        { eth, 999, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Coin::isValidAddress(c.address, c.coinType), c.valid) << c.address << " / " << c.coinType;
}

TEST(Address, TextFarLongerThanAnyAddressIsRefusedBeforeDecoding)
{
    // Decoding four million Base58 digits would take hours: the test ends
    // in time only because such a text is refused on its length.
    const std::string pasted(4'000'000, 'z');
    for (int coinType : { coin::Bitcoin, coin::Tron, coin::Solana, coin::Sui, coin::Ethereum })
        EXPECT_FALSE(Coin::isValidAddress(pasted, coinType)) << coinType;
    EXPECT_FALSE(Coin::isValidAddress(std::string(Coin::kMaxAddressLength + 1, '1'), coin::Solana));
}

TEST(Keys, Secp256k1RangeIsChecked)
{
    // 0 and values from the group order n up are not keys; n - 1 is.
    struct Case {
        std::string key;
        bool valid;
    } cases[] = {
        { std::string(64, '0'), false },
        { "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141", false },
        { "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142", false },
        { std::string(64, 'f'), false },
        { "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", true },
        { std::string(63, '0') + "1", true },
    };
    for (const auto& c : cases) {
        const Bytes key = unhex(c.key);
        for (int coinType : { coin::Ethereum, coin::Tron, coin::Bitcoin })
            EXPECT_EQ(Coin::isValidPrivateKey(key.data(), key.size(), coinType), c.valid) << c.key;
        if (!c.valid) {
            EXPECT_THROW(Coin::publicKey(SecretBytes(key), coin::Ethereum), WalletCoreError);
        }
    }
    const Bytes shortKey(31, 1);
    EXPECT_FALSE(Coin::isValidPrivateKey(shortKey.data(), shortKey.size(), coin::Solana));
    EXPECT_THROW(Coin::isValidPrivateKey(shortKey.data(), 32, 999), WalletCoreError);
}

TEST(Keys, PublicKeyFromRawBytes)
{
    // A 64-byte Solana export is key ‖ public key; the second half must read
    // as an ed25519 point.
    const SecretBytes key(Bytes(32, 7));
    const Bytes pub = Coin::publicKey(key, coin::Solana);
    EXPECT_EQ(Coin::publicKeyFromBytes(pub, coin::Solana), pub);
    EXPECT_THROW(Coin::publicKeyFromBytes(Bytes(31, 1), coin::Solana), WalletCoreError);
    EXPECT_THROW(Coin::publicKeyFromBytes(Bytes(33, 1), coin::Sui), WalletCoreError);

    const Bytes uncompressed = Coin::publicKey(key, coin::Ethereum);
    ASSERT_EQ(uncompressed.size(), 65u);
    const Bytes compressed = Coin::publicKeyFromBytes(uncompressed, coin::Bitcoin);
    EXPECT_EQ(compressed.size(), 33u);
    EXPECT_EQ(Coin::publicKeyFromBytes(compressed, coin::Ethereum), uncompressed);
    EXPECT_THROW(Coin::publicKeyFromBytes(Bytes(33, 9), coin::Ethereum), WalletCoreError);
    EXPECT_THROW(Coin::publicKeyFromBytes(pub, coin::Tron), WalletCoreError);
}

TEST(Keys, CurveMembershipIgnoresTheSubgroup)
{
    // A key plus a point of order 2 lies on the curve outside the prime-order
    // subgroup: libsodium's own check says no, the address rule says yes.
    const Bytes pub = ed25519::publicKey(SecretBytes(Bytes(32, 3)));
    Bytes orderTwo(32, 0xff);
    orderTwo[0] = 0xec;
    orderTwo[31] = 0x7f; // y = -1
    Bytes mixed(32);
    ASSERT_EQ(crypto_core_ed25519_add(mixed.data(), pub.data(), orderTwo.data()), 0);
    EXPECT_EQ(crypto_core_ed25519_is_valid_point(mixed.data()), 0);
    EXPECT_TRUE(ed25519::isOnCurve(mixed));
    EXPECT_TRUE(ed25519::isOnCurve(pub));
    // y = 2 and y = 7 have no x on the curve.
    Bytes two(32, 0), seven(32, 0);
    two[0] = 2;
    seven[0] = 7;
    EXPECT_FALSE(ed25519::isOnCurve(two));
    EXPECT_FALSE(ed25519::isOnCurve(seven));
}
