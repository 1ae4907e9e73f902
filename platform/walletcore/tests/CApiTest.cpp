#include "TestVectors.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/WalletCore.h"
#include "walletcore/proto/walletcore_ethereum.pb.h"
#include "walletcore/proto/walletcore_solana.pb.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/sha.h>
#include <sodium.h>

using namespace wctest;
using tolvana::walletcore::SecretBytes;
namespace secp256k1 = tolvana::walletcore::secp256k1;

namespace {
struct WalletDeleter {
    void operator()(TvwcHDWallet* w) const { tvwc_hdwallet_delete(w); }
};
using Wallet = std::unique_ptr<TvwcHDWallet, WalletDeleter>;

Wallet openWallet(const std::string& mnemonic)
{
    TvwcHDWallet* wallet = nullptr;
    TvwcStatus status {};
    EXPECT_EQ(tvwc_hdwallet_create(mnemonic.c_str(), nullptr, &wallet, &status), TVWC_OK) << status.message;
    return Wallet(wallet);
}

Bytes take(TvwcData& data)
{
    Bytes out(data.bytes, data.bytes + data.size);
    tvwc_data_free(&data);
    EXPECT_EQ(data.bytes, nullptr);
    return out;
}

std::string take(char* text)
{
    std::string out = text ? text : "";
    tvwc_string_free(text);
    return out;
}

Bytes keyAt(const TvwcHDWallet* wallet, int coinType, const char* path)
{
    TvwcData key {};
    TvwcStatus status {};
    EXPECT_EQ(tvwc_hdwallet_key_for_path(wallet, coinType, path, &key, &status), TVWC_OK) << status.message;
    return take(key);
}

// What the wallet's address rule does for a key: public key for the coin,
// then its address.
std::string addressOf(const Bytes& key, int coinType, int derivation = TVWC_DERIVATION_DEFAULT)
{
    TvwcData pub {};
    TvwcStatus status {};
    EXPECT_EQ(tvwc_public_key_for_coin(key.data(), key.size(), coinType, &pub, &status), TVWC_OK) << status.message;
    const Bytes publicKey = take(pub);
    char* address = nullptr;
    EXPECT_EQ(tvwc_address_for_public_key(publicKey.data(), publicKey.size(), coinType, derivation, &address, &status),
        TVWC_OK)
        << status.message;
    return take(address);
}
} // namespace

TEST(CApi, ReachableThroughTheProcessSymbols)
{
    // The module finds the functions by name in the running process.
    EXPECT_EQ(tvwc_initialize(), TVWC_OK);
    EXPECT_EQ(tvwc_initialize(), TVWC_OK);
    for (const char* name : { "tvwc_initialize", "tvwc_hdwallet_create", "tvwc_any_sign", "tvwc_sign_json",
             "TWAnyAddressIsValid", "tvwc_data_free", "tvwc_mnemonic_word", "tvwc_hash_keccak256", "tvwc_base58_encode",
             "tvwc_base58_decode", "tvwc_message_recover_address" })
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST(CApi, MnemonicWalletKeysAndAddresses)
{
    const Wallet wallet = openWallet(kAbandonMnemonic);
    EXPECT_EQ(addressOf(keyAt(wallet.get(), 60, "m/44'/60'/0'/0/0"), 60), "0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    EXPECT_EQ(
        addressOf(keyAt(wallet.get(), 501, "m/44'/501'/0'/0'"), 501), "HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
    EXPECT_EQ(addressOf(keyAt(wallet.get(), 784, "m/44'/784'/0'/0'/0'"), 784),
        "0x5e93a736d04fbb25737aa40bee40171ef79f65fae833749e3c089fe7cc2161f1");
    EXPECT_EQ(addressOf(keyAt(wallet.get(), 0, "m/84'/0'/0'/0/0"), 0), "bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    EXPECT_EQ(addressOf(keyAt(wallet.get(), 195, "m/44'/195'/0'/0/0"), 195).front(), 'T');

    // The Bitcoin testnet derivation on coin 0 and a coin 1 row
    // reach the same key and the same "tb1" address.
    TvwcData testnetKey {};
    ASSERT_EQ(tvwc_hdwallet_key_for_derivation(wallet.get(), 0, TVWC_DERIVATION_BITCOIN_TESTNET, &testnetKey, nullptr),
        TVWC_OK);
    const Bytes key = take(testnetKey);
    EXPECT_EQ(key, keyAt(wallet.get(), 1, "m/84'/1'/0'/0/0"));
    const std::string testnet = addressOf(key, 0, TVWC_DERIVATION_BITCOIN_TESTNET);
    EXPECT_EQ(testnet.substr(0, 4), "tb1q");
    EXPECT_EQ(addressOf(key, 1), testnet);
    // The same key on an EVM row gives an EVM address.
    EXPECT_EQ(addressOf(key, 60).substr(0, 2), "0x");

    // Hex round trip of a key and validity per curve.
    char* hexText = nullptr;
    ASSERT_EQ(tvwc_private_key_to_hex(key.data(), key.size(), &hexText, nullptr), TVWC_OK);
    const std::string text = take(hexText);
    TvwcData parsed {};
    ASSERT_EQ(tvwc_private_key_from_hex(("0x" + text).c_str(), &parsed, nullptr), TVWC_OK);
    EXPECT_EQ(take(parsed), key);
    EXPECT_TRUE(tvwc_private_key_is_valid(key.data(), key.size(), 60));
    const Bytes zero(32, 0);
    EXPECT_FALSE(tvwc_private_key_is_valid(zero.data(), zero.size(), 60));
    EXPECT_TRUE(tvwc_private_key_is_valid(zero.data(), zero.size(), 501));
    EXPECT_FALSE(tvwc_private_key_is_valid(key.data(), key.size(), 12345));
}

TEST(CApi, KeccakAndBase58)
{
    // The C forms of the library's own digest and codec (their vectors are in
    // HashTest and EncodingTest): same answers, and refusals with a code.
    TvwcStatus status {};
    std::uint8_t digest[32] = {};
    const std::string abc = "abc";
    ASSERT_EQ(
        tvwc_hash_keccak256(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size(), digest, &status), TVWC_OK);
    EXPECT_EQ(hex(Bytes(digest, digest + 32)), "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45");
    ASSERT_EQ(tvwc_hash_keccak256(nullptr, 0, digest, &status), TVWC_OK);
    EXPECT_EQ(hex(Bytes(digest, digest + 32)), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470");
    EXPECT_EQ(tvwc_hash_keccak256(nullptr, 3, digest, &status), TVWC_ERROR_INVALID_INPUT);
    EXPECT_EQ(tvwc_hash_keccak256(digest, 3, nullptr, &status), TVWC_ERROR_INVALID_INPUT);

    const Bytes bytes = unhex("00eb15231dfceb60925886b67d065299925915aeb172c06647");
    char* text = nullptr;
    ASSERT_EQ(tvwc_base58_encode(bytes.data(), bytes.size(), &text, &status), TVWC_OK);
    EXPECT_EQ(take(text), "1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L");
    TvwcData decoded {};
    const std::string back = "1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L";
    ASSERT_EQ(tvwc_base58_decode(back.data(), back.size(), &decoded, &status), TVWC_OK);
    EXPECT_EQ(take(decoded), bytes);
    ASSERT_EQ(tvwc_base58_encode(nullptr, 0, &text, &status), TVWC_OK);
    EXPECT_EQ(take(text), "");
    ASSERT_EQ(tvwc_base58_decode(nullptr, 0, &decoded, &status), TVWC_OK);
    EXPECT_EQ(take(decoded), Bytes {});
    // The size counts: a character after a NUL is read, not cut off.
    const std::string withNul("2g\0x", 4);
    EXPECT_EQ(tvwc_base58_decode(withNul.data(), withNul.size(), &decoded, &status), TVWC_ERROR_INVALID_INPUT);
    EXPECT_STREQ(status.message, "not Base58");
    EXPECT_EQ(decoded.bytes, nullptr);
    EXPECT_EQ(tvwc_base58_decode(nullptr, 2, &decoded, &status), TVWC_ERROR_INVALID_INPUT);
    EXPECT_EQ(tvwc_base58_encode(nullptr, 2, &text, &status), TVWC_ERROR_INVALID_INPUT);
}

// Decoding is quadratic in the text: the decoder reads no more than the form
// of the longest value it is given (a 1232-byte Solana transaction), and
// refuses a longer text before reading its digits.
TEST(CApi, Base58DecodingStopsAtTheLongestValidValue)
{
    TvwcStatus status {};
    Bytes largest(1232, 0xff);
    char* text = nullptr;
    ASSERT_EQ(tvwc_base58_encode(largest.data(), largest.size(), &text, &status), TVWC_OK);
    const std::string form = take(text);
    EXPECT_LE(form.size(), 1683u);
    TvwcData decoded {};
    ASSERT_EQ(tvwc_base58_decode(form.data(), form.size(), &decoded, &status), TVWC_OK);
    EXPECT_EQ(take(decoded), largest);
    const std::string zeros(1232, '1');
    ASSERT_EQ(tvwc_base58_decode(zeros.data(), zeros.size(), &decoded, &status), TVWC_OK);
    EXPECT_EQ(take(decoded), Bytes(1232, 0));
    for (const std::size_t size : { std::size_t(1684), std::size_t(400'000) }) {
        const std::string longer(size, 'z');
        EXPECT_EQ(tvwc_base58_decode(longer.data(), longer.size(), &decoded, &status), TVWC_ERROR_INVALID_INPUT)
            << size;
        EXPECT_EQ(decoded.bytes, nullptr);
    }
}

TEST(CApi, MnemonicWordList)
{
    // The list behind word hints: the standard's first and last words, null
    // outside it.
    EXPECT_STREQ(tvwc_mnemonic_word(0), "abandon");
    EXPECT_STREQ(tvwc_mnemonic_word(1), "ability");
    EXPECT_STREQ(tvwc_mnemonic_word(TVWC_MNEMONIC_WORD_COUNT - 1), "zoo");
    EXPECT_EQ(tvwc_mnemonic_word(-1), nullptr);
    EXPECT_EQ(tvwc_mnemonic_word(TVWC_MNEMONIC_WORD_COUNT), nullptr);
}

TEST(CApi, ErrorsCarryACodeAndAMessage)
{
    const Wallet wallet = openWallet(kAbandonMnemonic);
    const Bytes key(32, 0x11);
    struct Case {
        std::string name;
        std::function<int32_t(TvwcStatus*)> call;
        int32_t code;
    } cases[] = {
        { "bad mnemonic",
            [](TvwcStatus* s) {
                TvwcHDWallet* w = nullptr;
                const int32_t code = tvwc_hdwallet_create("abandon abandon abandon", nullptr, &w, s);
                EXPECT_EQ(w, nullptr);
                return code;
            },
            TVWC_ERROR_INVALID_MNEMONIC },
        { "bad path",
            [&](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_hdwallet_key_for_path(wallet.get(), 60, "m/44'/x", &out, s);
            },
            TVWC_ERROR_INVALID_PATH },
        { "non-hardened ed25519 path",
            [&](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_hdwallet_key_for_path(wallet.get(), 501, "m/44'/501'/0'/0", &out, s);
            },
            TVWC_ERROR_INVALID_PATH },
        { "unknown coin type",
            [&](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_hdwallet_key_for_path(wallet.get(), 9999, "m/44'/9999'/0'/0/0", &out, s);
            },
            TVWC_ERROR_UNKNOWN_COIN },
        { "wrong key length",
            [&](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_public_key_for_coin(key.data(), 31, 60, &out, s);
            },
            TVWC_ERROR_INVALID_KEY },
        { "key text of 31 bytes",
            [](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_private_key_from_hex(std::string(62, 'a').c_str(), &out, s);
            },
            TVWC_ERROR_INVALID_KEY },
        { "64-byte public key for ed25519",
            [&](TvwcStatus* s) {
                const Bytes raw(64, 1);
                TvwcData out {};
                return tvwc_public_key_from_bytes(raw.data(), raw.size(), 501, &out, s);
            },
            TVWC_ERROR_INVALID_PUBLIC_KEY },
        { "unknown derivation",
            [&](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_hdwallet_key_for_derivation(wallet.get(), 0, 3, &out, s);
            },
            TVWC_ERROR_UNSUPPORTED },
        { "secp256k1 signs only 32 bytes",
            [&](TvwcStatus* s) {
                const Bytes data(31, 1);
                TvwcData out {};
                return tvwc_sign_raw(key.data(), key.size(), data.data(), data.size(), 60, &out, s);
            },
            TVWC_ERROR_INVALID_INPUT },
        { "passphrase that is not UTF-8",
            [](TvwcStatus* s) {
                TvwcHDWallet* w = nullptr;
                const int32_t code = tvwc_hdwallet_create(kAbandonMnemonic.c_str(), "caf\xe9", &w, s);
                EXPECT_EQ(w, nullptr);
                return code;
            },
            TVWC_ERROR_INVALID_INPUT },
        { "signing input larger than its format can hold",
            [](TvwcStatus* s) {
                // Refused from the size alone: not one byte past the buffer is read.
                const std::uint8_t head[16] = {};
                TvwcData out {};
                const int32_t code = tvwc_any_sign(head, std::size_t { 1 } << 32 | sizeof head, 60, &out, s);
                EXPECT_EQ(out.bytes, nullptr);
                return code;
            },
            TVWC_ERROR_INVALID_INPUT },
        { "signer for an unknown coin",
            [](TvwcStatus* s) {
                TvwcData out {};
                return tvwc_any_sign(nullptr, 0, 195, &out, s);
            },
            TVWC_ERROR_UNKNOWN_COIN },
        { "JSON that is not JSON",
            [&](TvwcStatus* s) {
                char* out = nullptr;
                return tvwc_sign_json("{not json", key.data(), key.size(), 784, &out, s);
            },
            TVWC_ERROR_INVALID_JSON },
        { "null output", [&](TvwcStatus* s) { return tvwc_hdwallet_key_for_path(wallet.get(), 60, "m/0", nullptr, s); },
            TVWC_ERROR_INVALID_INPUT },
    };
    for (const auto& c : cases) {
        TvwcStatus status {};
        EXPECT_EQ(c.call(&status), c.code) << c.name;
        EXPECT_EQ(status.code, c.code) << c.name;
        EXPECT_GT(std::strlen(status.message), 0u) << c.name;
        EXPECT_EQ(std::string(status.message).find("abandon"), std::string::npos) << c.name;
    }
}

TEST(CApi, AddressValidationByCoinType)
{
    EXPECT_TRUE(TWAnyAddressIsValid("0x9858EfFD232B4033E47d90003D41EC34EcaEda94", 60));
    EXPECT_FALSE(TWAnyAddressIsValid("0x9858EfFD232B4033E47d90003D41EC34EcaEda95", 60));
    EXPECT_TRUE(TWAnyAddressIsValid("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk", 501));
    EXPECT_FALSE(TWAnyAddressIsValid("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk", 60));
    EXPECT_FALSE(TWAnyAddressIsValid(nullptr, 60));
    EXPECT_FALSE(TWAnyAddressIsValid("0x9858EfFD232B4033E47d90003D41EC34EcaEda94", 77));
}

TEST(CApi, RawSigningOnTheCoinsCurve)
{
    const Bytes key(32, 0x11);
    const Bytes digest(32, 0xab);
    TvwcData sig {};
    ASSERT_EQ(tvwc_sign_raw(key.data(), key.size(), digest.data(), digest.size(), 60, &sig, nullptr), TVWC_OK);
    const Bytes secp = take(sig);
    ASSERT_EQ(secp.size(), 65u);
    EXPECT_LE(secp[64], 1);

    const Bytes message = ascii("any length at all");
    ASSERT_EQ(tvwc_sign_raw(key.data(), key.size(), message.data(), message.size(), 501, &sig, nullptr), TVWC_OK);
    const Bytes ed = take(sig);
    TvwcData pub {};
    ASSERT_EQ(tvwc_public_key_for_coin(key.data(), key.size(), 501, &pub, nullptr), TVWC_OK);
    const Bytes publicKey = take(pub);
    EXPECT_EQ(crypto_sign_verify_detached(ed.data(), message.data(), message.size(), publicKey.data()), 0);
}

TEST(CApi, AnySignerRoundTripsProtobuf)
{
    tolvana::walletcore::ethereum::SigningInput input;
    input.set_chain_id(std::string(1, '\x01'));
    input.set_nonce(std::string(1, '\x09'));
    input.set_gas_price(str(unhex("04a817c800")));
    input.set_gas_limit(str(unhex("5208")));
    input.set_to_address("0x3535353535353535353535353535353535353535");
    input.set_private_key(std::string(32, '\x46'));
    input.mutable_transaction()->mutable_transfer()->set_amount(str(unhex("0de0b6b3a7640000")));
    const std::string bytes = input.SerializeAsString();
    TvwcData out {};
    ASSERT_EQ(tvwc_any_sign(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 60, &out, nullptr), TVWC_OK);
    const Bytes encoded = take(out);
    tolvana::walletcore::ethereum::SigningOutput output;
    ASSERT_TRUE(output.ParseFromArray(encoded.data(), static_cast<int>(encoded.size())));
    EXPECT_EQ(hex(output.encoded()).substr(0, 8), "f86c0985");

    // Bytes that are no signing input give an output that says so.
    const std::string garbage = "\xff\xff\xff";
    ASSERT_EQ(
        tvwc_any_sign(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size(), 501, &out, nullptr), TVWC_OK);
    const Bytes failed = take(out);
    tolvana::walletcore::solana::SigningOutput solanaOutput;
    ASSERT_TRUE(solanaOutput.ParseFromArray(failed.data(), static_cast<int>(failed.size())));
    EXPECT_EQ(solanaOutput.error(), tolvana::walletcore::ERROR_INVALID_INPUT);
}

TEST(CApi, JsonSigning)
{
    const Bytes key(32, 0x46);
    char* out = nullptr;
    TvwcStatus status {};

    // 60: the JSON form of the signing input, the key from the argument.
    const std::string eth = R"({"chainId":"AQ==","nonce":"CQ==","gasPrice":"BKgXyAA=","gasLimit":"Ugg=",)"
                            R"("toAddress":"0x3535353535353535353535353535353535353535",)"
                            R"("transaction":{"transfer":{"amount":"DeC2s6dkAAA="}}})";
    ASSERT_EQ(tvwc_sign_json(eth.c_str(), key.data(), key.size(), 60, &out, &status), TVWC_OK) << status.message;
    // The fields are those of the EIP-155 worked example, so the answer is its
    // signed transaction.
    EXPECT_EQ(take(out),
        "0xf86c098504a817c800825208943535353535353535353535353535353535353535880de0b6b3a76400008025a028ef61340b"
        "d939bc2195fe537567866003e1a15d3c71ff63e1590620aa636276a067cbe9d8997f761aecb703304b3800ccf555c9f3dc6421"
        "4b297fb1966a3b6d83");
    const std::string withKey = R"({"privateKey":"AQ==","chainId":"AQ=="})";
    EXPECT_EQ(tvwc_sign_json(withKey.c_str(), key.data(), key.size(), 60, &out, &status), TVWC_ERROR_INVALID_INPUT);

    // 195: txID and one signature added, the caller's text kept (a large
    // integer stays as written).
    const std::string tron
        = R"({"raw_data_hex":"0a0211","raw_data":{"fee_limit":123456789012345678901},"visible":true})";
    ASSERT_EQ(tvwc_sign_json(tron.c_str(), key.data(), key.size(), 195, &out, &status), TVWC_OK) << status.message;
    const std::string signedTron = take(out);
    EXPECT_NE(signedTron.find("123456789012345678901"), std::string::npos);
    EXPECT_NE(signedTron.find(R"("txID":")"), std::string::npos);
    // The txID is the SHA-256 of the raw data, and the signature over it
    // recovers to the key.
    const Bytes raw = unhex("0a0211");
    Bytes txId(SHA256_DIGEST_LENGTH);
    SHA256(raw.data(), raw.size(), txId.data());
    EXPECT_NE(signedTron.find(R"("txID":")" + hex(txId) + "\""), std::string::npos) << signedTron;
    const auto sigAt = signedTron.find(R"("signature":[")");
    ASSERT_NE(sigAt, std::string::npos);
    const Bytes signature = unhex(signedTron.substr(sigAt + 14, 130));
    EXPECT_TRUE(signature[64] == 27 || signature[64] == 28) << int(signature[64]);
    EXPECT_EQ(secp256k1::recover(signature, txId), secp256k1::publicKey(SecretBytes(key), false));
    const std::string wrongId = R"({"raw_data_hex":"0a0211","txID":"00"})";
    EXPECT_EQ(tvwc_sign_json(wrongId.c_str(), key.data(), key.size(), 195, &out, &status), TVWC_ERROR_INVALID_INPUT);
    // Only the encoded raw data is signed; its JSON form alone is refused by
    // name rather than re-encoded.
    const std::string objectOnly = R"({"raw_data":{"contract":[],"expiration":1}})";
    EXPECT_EQ(tvwc_sign_json(objectOnly.c_str(), key.data(), key.size(), 195, &out, &status), TVWC_ERROR_INVALID_INPUT);
    EXPECT_NE(std::string(status.message).find("raw_data_hex"), std::string::npos) << status.message;

    // 784: the intent signature of the given bytes.
    ASSERT_EQ(tvwc_sign_json(R"({"txBytes":"AAECAw=="})", key.data(), key.size(), 784, &out, &status), TVWC_OK);
    const std::string sui = take(out);
    ASSERT_EQ(sui.substr(0, 14), R"({"signature":")");
    ASSERT_EQ(sui.substr(sui.size() - 2), "\"}");
    // Flag 0, then an ed25519 signature of BLAKE2b-256(intent 0,0,0 and the
    // decoded bytes), then the public key.
    const Bytes suiSig = tolvana::walletcore::base64Decode(sui.substr(14, sui.size() - 16));
    ASSERT_EQ(suiSig.size(), 97u);
    EXPECT_EQ(suiSig[0], 0);
    const Bytes intent { 0, 0, 0, 0, 1, 2, 3 };
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, intent.data(), intent.size(), nullptr, 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secretKey, key.data());
    EXPECT_EQ(Bytes(suiSig.begin() + 65, suiSig.end()), Bytes(publicKey, publicKey + sizeof publicKey));
    EXPECT_EQ(crypto_sign_verify_detached(suiSig.data() + 1, digest, sizeof digest, publicKey), 0);
    EXPECT_EQ(
        tvwc_sign_json(R"({"tx":"AAECAw=="})", key.data(), key.size(), 784, &out, &status), TVWC_ERROR_INVALID_INPUT);
    EXPECT_EQ(tvwc_sign_json("{}", key.data(), key.size(), 501, &out, &status), TVWC_ERROR_UNKNOWN_COIN);
}

TEST(CApi, RecoversTheSignerOfAPersonalMessage)
{
    // Made by the published ethers library (6.16), Wallet.signMessage("Hello, dapp.") with the
    // local node's first test key.
    const Bytes message = ascii("Hello, dapp.");
    const Bytes signature
        = unhex("2ef77e8f75a70aa3d3ffbe5ba9e2e415441c2e4909c4e1532d9f8b5cb7b29b5c2ef5bbbb477e21c289ccb30fee"
                "00895b06ccdfb14814b04ebc2c0faeafdbec311c");
    const auto recover = [&](const Bytes& m, const Bytes& s, int coin, TvwcStatus* status) {
        char* address = nullptr;
        const int32_t code
            = tvwc_message_recover_address(m.data(), m.size(), s.data(), s.size(), coin, &address, status);
        const std::string text = take(address);
        return code == TVWC_OK ? text : "error " + std::to_string(code);
    };
    EXPECT_EQ(recover(message, signature, 60, nullptr), "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    Bytes raw = signature;
    raw[64] -= 27; // the recovery id as the raw signer writes it
    EXPECT_EQ(recover(message, raw, 60, nullptr), "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    // Another message recovers another key, never the signer's.
    EXPECT_NE(recover(ascii("Hello, dapp!"), signature, 60, nullptr), "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");

    Bytes zeroR = signature;
    std::fill(zeroR.begin(), zeroR.begin() + 32, 0);
    Bytes badRecovery = signature;
    badRecovery[64] = 31;
    struct Case {
        const char* what;
        Bytes signature;
        int coin;
        int32_t code;
    } cases[] = {
        { "64 bytes", Bytes(signature.begin(), signature.end() - 1), 60, TVWC_ERROR_INVALID_INPUT },
        { "r of zero", zeroR, 60, TVWC_ERROR_INVALID_INPUT },
        { "recovery byte 31", badRecovery, 60, TVWC_ERROR_INVALID_INPUT },
        { "a coin without message recovery", signature, 501, TVWC_ERROR_UNSUPPORTED },
        { "an unknown coin", signature, 9999, TVWC_ERROR_UNKNOWN_COIN },
    };
    for (const Case& c : cases) {
        TvwcStatus status {};
        EXPECT_EQ(recover(message, c.signature, c.coin, &status), "error " + std::to_string(c.code)) << c.what;
        EXPECT_GT(std::strlen(status.message), 0u) << c.what;
    }
}
