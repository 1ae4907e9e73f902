#include "TestVectors.h"
#include "walletcore/Base58.h"
#include "walletcore/BcsWriter.h"
#include "walletcore/Bech32.h"
#include "walletcore/Rlp.h"
#include "walletcore/WalletCoreError.h"

#include <gtest/gtest.h>

using namespace tolvana::walletcore;
using namespace wctest;

TEST(Base58, EncodesAndDecodesReferenceVectors)
{
    // Bitcoin Core's base58 encode/decode test data.
    struct Case {
        std::string data, text;
    } cases[] = {
        { "", "" },
        { "61", "2g" },
        { "626262", "a3gV" },
        { "636363", "aPEr" },
        { "73696d706c792061206c6f6e6720737472696e67", "2cFupjhnEsSn59qHXstmK2ffpLv2" },
        { "00eb15231dfceb60925886b67d065299925915aeb172c06647", "1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L" },
        { "516b6fcd0f", "ABnLTmg" },
        { "bf4f89001e670274dd", "3SEo3LWLoPntC" },
        { "572e4794", "3EFU7m" },
        { "ecac89cad93923c02321", "EJDM8drfXA6uyA" },
        { "10c8511e", "Rt5zm" },
        { "00000000000000000000", "1111111111" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base58::encode(unhex(c.data)), c.text);
        auto decoded = base58::decode(c.text);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(hex(*decoded), c.data);
    }
    for (std::string bad : { "0", "O", "I", "l", "3EFU7m ", "3E+U" })
        EXPECT_FALSE(base58::decode(bad)) << bad;
}

// Keys decoded by the compiler read as the decoder reads them, and only a
// text of exactly their bytes is one.
TEST(Base58, FixedSizeDecodingAgreesWithTheDecoder)
{
    static_assert(base58::decodeFixed<4>("3EFU7m") == std::array<std::uint8_t, 4> { 0x57, 0x2e, 0x47, 0x94 });
    const auto same = [](const auto& fixed, std::string_view text) {
        const std::optional<Bytes> decoded = base58::decode(text);
        return decoded && Bytes(fixed.begin(), fixed.end()) == *decoded;
    };
    EXPECT_TRUE(
        same(base58::decodeFixed<25>("1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L"), "1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L"));
    EXPECT_TRUE(same(base58::decodeFixed<10>("1111111111"), "1111111111"));
    EXPECT_TRUE(same(base58::decodeFixed<32>("TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA"),
        "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA"));
    EXPECT_ANY_THROW(base58::decodeFixed<4>("ABnLTmg")) << "five bytes";
    EXPECT_ANY_THROW(base58::decodeFixed<6>("3EFU7m")) << "four bytes";
    EXPECT_ANY_THROW(base58::decodeFixed<9>("1111111111")) << "ten zero bytes";
    EXPECT_ANY_THROW(base58::decodeFixed<4>("3EFU0m")) << "not of the alphabet";
}

TEST(Base58, CheckedFormRejectsAlteredText)
{
    // A Bitcoin address: version 0 and a 20-byte hash, checked by its four
    // trailing bytes.
    auto payload = base58::decodeCheck("1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2");
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->size(), 21u);
    EXPECT_EQ(base58::encodeCheck(*payload), "1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2");
    EXPECT_FALSE(base58::decodeCheck("1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN3"));
    EXPECT_FALSE(base58::decodeCheck("1111"));
    EXPECT_FALSE(base58::decodeCheck(""));
}

TEST(Bech32, ChecksumExamples)
{
    // Valid and invalid strings of BIP-173 (bech32) and BIP-350 (bech32m).
    for (std::string valid : { "A12UEL5L", "a12uel5l",
             "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs",
             "abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw",
             "split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w" }) {
        auto decoded = bech32::decode(valid);
        ASSERT_TRUE(decoded) << valid;
        EXPECT_EQ(decoded->encoding, bech32::Encoding::Bech32);
    }
    auto m = bech32::decode("a1lqfn3a");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->encoding, bech32::Encoding::Bech32m);
    for (std::string invalid :
        { "pzry9x0s0muk", "1pzry9x0s0muk", "x1b4n0q5v", "li1dgmt3", "A1G7SGD8", "10a06t8", "1qzzfhee", "a12UEL5L" })
        EXPECT_FALSE(bech32::decode(invalid)) << invalid;
}

TEST(Bech32, SegwitAddresses)
{
    struct Case {
        std::string hrp, address;
        int version;
        std::string program;
    } cases[] = {
        { "bc", "BC1QW508D6QEJXTDG4Y5R3ZARVARY0C5XW7KV8F3T4", 0, "751e76e8199196d454941c45d1b3a323f1433bd6" },
        { "tb", "tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sl5k7", 0,
            "1863143c14c5166804bd19203356da136c985678cd4d27a1b8c6329604903262" },
    };
    for (const auto& c : cases) {
        auto decoded = bech32::decodeSegwit(c.hrp, c.address);
        ASSERT_TRUE(decoded) << c.address;
        EXPECT_EQ(decoded->version, c.version);
        EXPECT_EQ(hex(decoded->program), c.program);
        std::string lower = c.address;
        for (auto& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(bech32::encodeSegwit(c.hrp, c.version, unhex(c.program)), lower);
    }
    // BIP-173/350 invalid addresses: wrong prefix, bad checksum, version 0
    // program of 16 bytes, mixed case, version 1 with a bech32 checksum.
    for (std::string invalid : { "tc1qw508d6qejxtdg4y5r3zarvary0c5xw7kg3g4ty",
             "bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t5", "BC1QR508D6QEJXTDG4C5R3ZARVARYV98GJ9P", "bc1rw5uspcuh",
             "tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sL5k7",
             "bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqh2y7hd" })
        EXPECT_FALSE(bech32::decodeSegwit(invalid.substr(0, 2) == "tb" ? "tb" : "bc", invalid)) << invalid;
}

TEST(Rlp, EncodesReferenceExamples)
{
    // The RLP examples of the Ethereum yellow paper and wiki.
    EXPECT_EQ(hex(rlp::encodeBytes(ascii("dog"))), "83646f67");
    EXPECT_EQ(
        hex(rlp::encodeList({ rlp::encodeBytes(ascii("cat")), rlp::encodeBytes(ascii("dog")) })), "c88363617483646f67");
    EXPECT_EQ(hex(rlp::encodeBytes({})), "80");
    EXPECT_EQ(hex(rlp::encodeList({})), "c0");
    EXPECT_EQ(hex(rlp::encodeUInt(0)), "80");
    EXPECT_EQ(hex(rlp::encodeUInt(unhex("0000"))), "80");
    EXPECT_EQ(hex(rlp::encodeUInt(15)), "0f");
    EXPECT_EQ(hex(rlp::encodeUInt(1024)), "820400");
    EXPECT_EQ(hex(rlp::encodeUInt(unhex("000400"))), "820400");
    const std::string lorem = "Lorem ipsum dolor sit amet, consectetur adipisicing elit";
    EXPECT_EQ(hex(rlp::encodeBytes(ascii(lorem))), "b838" + hex(ascii(lorem)));
    // [ [], [[]], [ [], [[]] ] ]: the set-theoretic representation of three.
    const Bytes empty = rlp::encodeList({});
    const Bytes one = rlp::encodeList({ empty });
    EXPECT_EQ(hex(rlp::encodeList({ empty, one, rlp::encodeList({ empty, one }) })), "c7c0c1c0c3c0c1c0");
}

TEST(Bcs, IntegersAndLengths)
{
    BcsWriter w;
    for (std::uint64_t v : { 0ull, 127ull, 128ull, 16384ull, 0xffffffffull })
        w.uleb128(v);
    EXPECT_EQ(hex(w.data()), "007f8001808001ffffffff0f");
    BcsWriter ints;
    ints.u16(0x0102);
    ints.u32(0x01020304);
    ints.u64(0x0102030405060708ull);
    ints.bytes(unhex("abcd"));
    EXPECT_EQ(hex(ints.data()),
        "0201"
        "04030201"
        "0807060504030201"
        "02abcd");
}
