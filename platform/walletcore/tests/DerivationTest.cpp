#include "TestVectors.h"
#include "walletcore/DerivationPath.h"
#include "walletcore/HDNode.h"
#include "walletcore/WalletCoreError.h"

#include <gtest/gtest.h>

using namespace tolvana::walletcore;
using namespace wctest;

namespace {
struct ExtendedKeyCase {
    std::string path, xprv;
};

void checkExtendedKeys(const std::string& seed, const std::vector<ExtendedKeyCase>& cases)
{
    const HDNode master = HDNode::fromSeed(SecretBytes(unhex(seed)), Curve::Secp256k1);
    for (const auto& c : cases)
        EXPECT_EQ(master.derive(DerivationPath(c.path)).extendedPrivateKey(), c.xprv) << c.path;
}
} // namespace

TEST(Bip32, TestVector1)
{
    // BIP-32 test vector 1.
    checkExtendedKeys("000102030405060708090a0b0c0d0e0f",
        {
            { "m",
                "xprv9s21ZrQH143K3QTDL4LXw2F7HEK3wJUD2nW2nRk4stbPy6cq3jPPqjiChkVvvNKmPGJxWUtg6LnF5kejMRNNU3TGtRBeJgk33y"
                "uGBxrMPHi" },
            { "m/0'",
                "xprv9uHRZZhk6KAJC1avXpDAp4MDc3sQKNxDiPvvkX8Br5ngLNv1TxvUxt4cV1rGL5hj6KCesnDYUhd7oWgT11eZG7XnxHrnYeSvkz"
                "Y7d2bhkJ7" },
            { "m/0'/1",
                "xprv9wTYmMFdV23N2TdNG573QoEsfRrWKQgWeibmLntzniatZvR9BmLnvSxqu53Kw1UmYPxLgboyZQaXwTCg8MSY3H2EU4pWcQDnRn"
                "rVA1xe8fs" },
            { "m/0'/1/2'",
                "xprv9z4pot5VBttmtdRTWfWQmoH1taj2axGVzFqSb8C9xaxKymcFzXBDptWmT7FwuEzG3ryjH4ktypQSAewRiNMjANTtpgP4mLTj34"
                "bhnZX7UiM" },
            { "m/0'/1/2'/2",
                "xprvA2JDeKCSNNZky6uBCviVfJSKyQ1mDYahRjijr5idH2WwLsEd4Hsb2Tyh8RfQMuPh7f7RtyzTtdrbdqqsunu5Mm3wDvUAKRHSC3"
                "4sJ7in334" },
            { "m/0'/1/2'/2/1000000000",
                "xprvA41z7zogVVwxVSgdKUHDy1SKmdb533PjDz7J6N6mV6uS3ze1ai8FHa8kmHScGpWmj4WggLyQjgPie1rFSruoUihUZREPSL39UN"
                "dE3BBDu76" },
        });
}

TEST(Bip32, TestVector2)
{
    // BIP-32 test vector 2.
    checkExtendedKeys("fffcf9f6f3f0edeae7e4e1dedbd8d5d2cfccc9c6c3c0bdbab7b4b1aeaba8a5a29f9c999693908d8a8784817e7b787572"
                      "6f6c696663605d5a5754514e4b484542",
        {
            { "m",
                "xprv9s21ZrQH143K31xYSDQpPDxsXRTUcvj2iNHm5NUtrGiGG5e2DtALGdso3pGz6ssrdK4PFmM8NSpSBHNqPqm55Qn3LqFtT2emdE"
                "XVYsCzC2U" },
            { "m/0",
                "xprv9vHkqa6EV4sPZHYqZznhT2NPtPCjKuDKGY38FBWLvgaDx45zo9WQRUT3dKYnjwih2yJD9mkrocEZXo1ex8G81dwSM1fwqWpWke"
                "S3v86pgKt" },
            { "m/0/2147483647'",
                "xprv9wSp6B7kry3Vj9m1zSnLvN3xH8RdsPP1Mh7fAaR7aRLcQMKTR2vidYEeEg2mUCTAwCd6vnxVrcjfy2kRgVsFawNzmjuHc2YmYR"
                "magcEPdU9" },
            { "m/0/2147483647'/1",
                "xprv9zFnWC6h2cLgpmSA46vutJzBcfJ8yaJGg8cX1e5StJh45BBciYTRXSd25UEPVuesF9yog62tGAQtHjXajPPdbRCHuWS6T8XA2E"
                "CKADdw4Ef" },
            { "m/0/2147483647'/1/2147483646'",
                "xprvA1RpRA33e1JQ7ifknakTFpgNXPmW2YvmhqLQYMmrj4xJXXWYpDPS3xz7iAxn8L39njGVyuoseXzU6rcxFLJ8HFsTjSyQbLYnMp"
                "CqE2VbFWc" },
            { "m/0/2147483647'/1/2147483646'/2",
                "xprvA2nrNbFZABcdryreWet9Ea4LvTJcGsqrMzxHx98MMrotbir7yrKCEXw7nadnHM8Dq38EGfSh6dqA9QWTyefMLEcBYJUuekgW4B"
                "YPJcr9E7j" },
        });
}

TEST(Slip10, Ed25519Vectors)
{
    // SLIP-10 test vectors 1 and 2 for ed25519 (public keys without the 0x00
    // prefix the standard prints).
    struct Case {
        std::string seed, path, chainCode, key, publicKey;
    } cases[] = {
        { "000102030405060708090a0b0c0d0e0f", "m", "90046a93de5380a72b5e45010748567d5ea02bbf6522f979e05c0d8d8ca9fffb",
            "2b4be7f19ee27bbf30c667b642d5f4aa69fd169872f8fc3059c08ebae2eb19e7",
            "a4b2856bfec510abab89753fac1ac0e1112364e7d250545963f135f2a33188ed" },
        { "000102030405060708090a0b0c0d0e0f", "m/0'",
            "8b59aa11380b624e81507a27fedda59fea6d0b779a778918a2fd3590e16e9c69",
            "68e0fe46dfb67e368c75379acec591dad19df3cde26e63b93a8e704f1dade7a3",
            "8c8a13df77a28f3445213a0f432fde644acaa215fc72dcdf300d5efaa85d350c" },
        { "000102030405060708090a0b0c0d0e0f", "m/0'/1'/2'/2'/1000000000'",
            "68789923a0cac2cd5a29172a475fe9e0fb14cd6adb5ad98a3fa70333e7afa230",
            "8f94d394a8e8fd6b1bc2f3f49f5c47e385281d5c17e65324b0f62483e37e8793",
            "3c24da049451555d51a7014a37337aa4e12d41e485abccfa46b47dfb2af54b7a" },
        { "fffcf9f6f3f0edeae7e4e1dedbd8d5d2cfccc9c6c3c0bdbab7b4b1aeaba8a5a29f9c999693908d8a8784817e7b7875726f6c69666360"
          "5d5a5754514e4b484542",
            "m", "ef70a74db9c3a5af931b5fe73ed8e1a53464133654fd55e7a66f8570b8e33c3b",
            "171cb88b1b3c1db25add599712e36245d75bc65a1a5c9e18d76f9f2b1eab4012",
            "8fe9693f8fa62a4305a140b9764c5ee01e455963744fe18204b4fb948249308a" },
        { "fffcf9f6f3f0edeae7e4e1dedbd8d5d2cfccc9c6c3c0bdbab7b4b1aeaba8a5a29f9c999693908d8a8784817e7b7875726f6c69666360"
          "5d5a5754514e4b484542",
            "m/0'", "0b78a3226f915c082bf118f83618a618ab6dec793752624cbeb622acb562862d",
            "1559eb2bbec5790b0c65d8693e4d0875b1747f4970ae8b650486ed7470845635",
            "86fab68dcb57aa196c77c5f264f215a112c22a912c10d123b0d03c3c28ef1037" },
    };
    for (const auto& c : cases) {
        const HDNode node = HDNode::fromSeed(SecretBytes(unhex(c.seed)), Curve::Ed25519).derive(DerivationPath(c.path));
        EXPECT_EQ(hex(node.chainCode().toBytes()), c.chainCode) << c.path;
        EXPECT_EQ(hex(node.privateKey().toBytes()), c.key) << c.path;
        EXPECT_EQ(hex(node.publicKey()), c.publicKey) << c.path;
    }
}

TEST(Slip10, Ed25519RefusesNonHardenedLevels)
{
    const HDNode master = HDNode::fromSeed(SecretBytes(Bytes(32, 1)), Curve::Ed25519);
    try {
        master.derive(DerivationPath("m/44'/501'/0'/0"));
        FAIL() << "non-hardened ed25519 level accepted";
    } catch (const WalletCoreError& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidPath);
    }
}

TEST(DerivationPath, ParsesAndRefuses)
{
    EXPECT_EQ(DerivationPath("m/44'/60'/0'/0/0").text(), "m/44'/60'/0'/0/0");
    EXPECT_EQ(DerivationPath("m/44h/60H/0'").text(), "m/44'/60'/0'");
    EXPECT_EQ(DerivationPath("m").indices().size(), 0u);
    EXPECT_EQ(DerivationPath("m/2147483647'").indices().at(0), 0xffffffffu);
    EXPECT_TRUE(DerivationPath("m/44'/501'/0'/0'").allHardened());
    EXPECT_FALSE(DerivationPath("m/44'/60'/0'/0/0").allHardened());

    for (std::string bad : { "", "M/44'", "44'/60'", "m/", "m//0", "m/a", "m/-1", "m/1''", "m/2147483648",
             "m/99999999999", "m/0x10", "m/44'/60'/0'/0/0/" }) {
        try {
            DerivationPath path(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const WalletCoreError& e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidPath) << bad;
        }
    }
}
