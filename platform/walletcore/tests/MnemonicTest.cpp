#include "walletcore/Mnemonic.h"

#include "TestVectors.h"
#include "walletcore/Hash.h"
#include "walletcore/WalletCoreError.h"

#include <gtest/gtest.h>
#include <set>

using namespace tolvana::walletcore;
using namespace wctest;

TEST(Mnemonic, WordListIsTheStandardOne)
{
    EXPECT_EQ(Mnemonic::word(0), "abandon");
    EXPECT_EQ(Mnemonic::word(2047), "zoo");
    EXPECT_THROW(Mnemonic::word(2048), std::out_of_range);
    std::set<std::string_view> distinct;
    for (std::size_t i = 0; i < Mnemonic::kWordCount; ++i) {
        distinct.insert(Mnemonic::word(i));
        if (i) {
            EXPECT_LT(Mnemonic::word(i - 1), Mnemonic::word(i)) << "the lookup relies on sorted words";
        }
    }
    EXPECT_EQ(distinct.size(), 2048u);
    const auto hints = Mnemonic::suggest("zo");
    EXPECT_EQ(hints, (std::vector<std::string_view> { "zone", "zoo" }));
}

TEST(Mnemonic, ReferenceVectors)
{
    // The BIP-39 reference vectors (English, passphrase "TREZOR").
    struct Case {
        std::string entropy, mnemonic, seed;
    } cases[] = {
        { "00000000000000000000000000000000", kAbandonMnemonic,
            "c55257c360c07c72029aebc1b53c05ed0362ada38ead3e3e9efa3708e53495531f09a6987599d18264c1e1c92f2cf141630c7a3c4a"
            "b7c81b2f001698e7463b04" },
        { "7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
            "legal winner thank year wave sausage worth useful legal winner thank yellow",
            "2e8905819b8723fe2c1d161860e5ee1830318dbf49a83bd451cfb8440c28bd6fa457fe1296106559a3c80937a1c1069be3a3a5bd38"
            "1ee6260e8d9739fce1f607" },
        { "80808080808080808080808080808080",
            "letter advice cage absurd amount doctor acoustic avoid letter advice cage above",
            "d71de856f81a8acc65e6fc851a38d4d7ec216fd0796d0a6827a3ad6ed5511a30fa280f12eb2e47ed2ac03b5c462a0358d18d69fe4f"
            "985ec81778c1b370b652a8" },
        { "ffffffffffffffffffffffffffffffff", "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong",
            "ac27495480225222079d7be181583751e86f571027b0497b5b5d11218e0a8a13332572917f0f8e5a589620c6f15b11c61dee327651"
            "a14c34e18231052e48c069" },
        { "9e885d952ad362caeb4efe34a8e91bd2",
            "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic",
            "274ddc525802f7c828d8ef7ddbcdc5304e87ac3535913611fbbfa986d0c9e5476c91689f9c8a54fd55bd38606aa6a8595ad213d4c9"
            "c9f9aca3fb217069a41028" },
        { "0000000000000000000000000000000000000000000000000000000000000000",
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art",
            "bda85446c68413707090a52022edd26a1c9462295029f2e60cd7c4f2bbd3097170af7a4d73245cafa9c3cca8d561a7c3de6f5d4a10"
            "be8ed2a5e608d68f92fcc8" },
        { "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
            "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo vote",
            "dd48c104698c30cfe2b6142103248622fb7bb0ff692eebb00089b32d22484e1613912f0a5b694407be899ffd31ed3992c456cdf60f"
            "5d4564b8ba3f05a69890ad" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mnemonic::fromEntropy(SecretBytes(unhex(c.entropy))), c.mnemonic);
        EXPECT_EQ(hex(Mnemonic::toEntropy(c.mnemonic).toBytes()), c.entropy);
        EXPECT_EQ(hex(Mnemonic::toSeed(c.mnemonic, "TREZOR").toBytes()), c.seed);
    }
}

TEST(Mnemonic, BadMnemonicsAreRefusedWithoutQuotingTheWords)
{
    struct Case {
        std::string mnemonic, why;
    } cases[] = {
        { "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon",
            "checksum" },
        { "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon zzzzz", "word 12" },
        { "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about", "got 11" },
        { "abandon  abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about", "got 13" },
        { "Abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about", "word 1 " },
        { "", "got 1" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Mnemonic::isValid(c.mnemonic)) << c.mnemonic;
        try {
            Mnemonic::toSeed(c.mnemonic);
            ADD_FAILURE() << "accepted: " << c.mnemonic;
        } catch (const WalletCoreError& e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidMnemonic);
            const std::string message = e.what();
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
            EXPECT_EQ(message.find("abandon"), std::string::npos) << message;
            EXPECT_EQ(message.find("zzzzz"), std::string::npos) << message;
        }
    }
}

TEST(Mnemonic, PassphraseCountsInItsCompatibilityDecomposition)
{
    // Each passphrase gives the seed of its NFKD form; the expected seed is
    // PBKDF2 over the decomposed bytes written out by hand.
    struct Case {
        std::string typed, decomposed;
    } cases[] = {
        { "caf\xc3\xa9", "cafe\xcc\x81" }, // é as one code point
        { "cafe\xcc\x81", "cafe\xcc\x81" }, // é already decomposed
        { "\xef\xac\x81", "fi" }, // the "ﬁ" ligature
        { "\xe2\x85\xab", "XII" }, // roman numeral twelve
        { "\xef\xbd\xb6", "\xe3\x82\xab" }, // half-width katakana ka
        { "\xe3\x82\xac", "\xe3\x82\xab\xe3\x82\x99" }, // ga: ka and the voiced mark
        { "TREZOR", "TREZOR" },
        { "\xef\xbb\xbf"
          "caf\xc3\xa9",
            "\xef\xbb\xbf"
            "cafe\xcc\x81" }, // a leading U+FEFF is kept
        { "\xef\xbb\xbf", "\xef\xbb\xbf" },
        { "", "" },
    };
    for (const auto& c : cases) {
        const SecretBytes expected = hash::pbkdf2HmacSha512(kAbandonMnemonic, "mnemonic" + c.decomposed, 2048, 64);
        EXPECT_EQ(hex(Mnemonic::toSeed(kAbandonMnemonic, c.typed).toBytes()), hex(expected.toBytes())) << c.decomposed;
    }
    // Bytes that are not UTF-8 have no normal form: refused, never guessed at.
    for (const std::string bad : { "\xff", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80" }) {
        try {
            Mnemonic::toSeed(kAbandonMnemonic, bad);
            ADD_FAILURE() << "accepted bytes " << hex(Bytes(bad.begin(), bad.end()));
        } catch (const WalletCoreError& e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidInput);
        }
    }
}

TEST(Mnemonic, GeneratesFromTheRandomSource)
{
    auto zeros = [](std::uint8_t* out, std::size_t size) { std::fill(out, out + size, 0); };
    EXPECT_EQ(Mnemonic::generate(128, zeros), kAbandonMnemonic);

    const std::string words = Mnemonic::generate(256);
    EXPECT_TRUE(Mnemonic::isValid(words));
    EXPECT_EQ(std::count(words.begin(), words.end(), ' '), 23);
    EXPECT_NE(Mnemonic::generate(128), Mnemonic::generate(128));

    for (int bad : { 0, 100, 127, 288 })
        EXPECT_THROW(Mnemonic::generate(bad), WalletCoreError) << bad;
}
