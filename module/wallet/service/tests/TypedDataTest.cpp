// Typed-data digests, digest signing and personal-message signer recovery
// through the wallet core, against answers of the published ethers library
// (6.16, from the pinned test tools: TypedDataEncoder.hash, Wallet.signTypedData,
// solidityPackedKeccak256, Wallet.signMessage) with the local node's first
// test key, and the payloads they refuse.
#include "wallet/model/PrivateKey.h"
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/service/signer/TypedDataHash.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const PrivateKey kKey
    = PrivateKey::fromHex(QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80"));
const QString kAddress = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");

// ethers' payload for a nested struct with arrays of structs and addresses,
// a negative int16, dynamic bytes, a bool, a uint256 beyond 64 bits and a
// salted domain whose chain id is a hex text.
const QString kGroup = QStringLiteral(
    R"({"types":{"Person":[{"name":"name","type":"string"},{"name":"wallets","type":"address[]"}],"Group":[{"name":"name","type":"string"},{"name":"members","type":"Person[]"},{"name":"level","type":"int16"},{"name":"data","type":"bytes"},{"name":"flag","type":"bool"},{"name":"amount","type":"uint256"}],"EIP712Domain":[{"name":"name","type":"string"},{"name":"version","type":"string"},{"name":"chainId","type":"uint256"},{"name":"verifyingContract","type":"address"},{"name":"salt","type":"bytes32"}]},"domain":{"name":"Loopback","version":"2","chainId":"0x38","verifyingContract":"0xcccccccccccccccccccccccccccccccccccccccc","salt":"0x1111111111111111111111111111111111111111111111111111111111111111"},"primaryType":"Group","message":{"name":"Team","members":[{"name":"Cow","wallets":["0xcd2a3d9f938e13cd947ec05abc7fe734df8dd826","0xdeadbeefdeadbeefdeadbeefdeadbeefdeadbeef"]},{"name":"Bob","wallets":[]}],"level":"-300","data":"0x0102030405","flag":true,"amount":"1000000000000000000000"}})");

} // namespace

TEST(TypedData, DigestsAndSignaturesMatchThePublishedLibrary)
{
    const QByteArray digest = TypedDataHash::eip712(kGroup);
    EXPECT_EQ(digest.toHex(), QByteArray("c5ca8bb90b52d4e3645386fa2f51f2de7b6942ca272969c10b042ab484706f89"));
    EXPECT_EQ(EoaSigner::signDigest(digest, kKey),
        QStringLiteral(
            "e83ac8b293e8a281d7577830068a1e7f97fd93ba443a574c2837dbca13efba797e4fb77c74d4d5a7181c5da705d50e60"
            "859e53b2c5ed9ac0d1d5a85acaf8ff961c"));
    // The same amount as a decimal text with leading zeros is still decimal.
    QString padded = kGroup;
    padded.replace(QStringLiteral("\"amount\":\"1000"), QStringLiteral("\"amount\":\"0001000"));
    EXPECT_EQ(TypedDataHash::eip712(padded), digest);

    // Version 1: the packed schema and values of string, uint32, bool, address, int8 and bytes4 entries.
    const QString legacy = QStringLiteral(
        R"([{"type":"string","name":"message","value":"Hi, Alice!"},{"type":"uint32","name":"value","value":42},{"type":"bool","name":"ok","value":true},{"type":"address","name":"to","value":"0xbBbBBBBbbBBBbbbBbbBbbbbBBbBbbbbBbBbbBBbB"},{"type":"int8","name":"n","value":-2},{"type":"bytes4","name":"tag","value":"0xdeadbeef"}])");
    EXPECT_EQ(TypedDataHash::legacy(legacy).toHex(),
        QByteArray("1a88d6518497d79760e3f90da25fb1c0fb7b7fb46f4ceec36fabd99a0121e04f"));

    const char* badEip712[] = { "[1]", "not json", R"({"types":{},"primaryType":"Mail","domain":{}})",
        R"({"types":{"EIP712Domain":[{"name":"chainId","type":"uint256"}]},"domain":{"chainId":"0xzz"}})",
        R"({"types":{"EIP712Domain":[{"name":"a","type":"address"}]},"domain":{"a":"0x1234"}})" };
    for (const char* bad : badEip712)
        EXPECT_THROW(TypedDataHash::eip712(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    for (const char* bad :
        { "{}", R"([{"type":"string","value":"no name"}])", R"([{"type":"fixed","name":"x","value":1}])" })
        EXPECT_THROW(TypedDataHash::legacy(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    EXPECT_ANY_THROW(EoaSigner::signDigest(QByteArray(31, '\1'), kKey));
    EXPECT_ANY_THROW(EoaSigner::signDigest(digest, PrivateKey()));
}

TEST(TypedData, RecoversTheSignerOfAPersonalMessage)
{
    const QByteArray message("Hello, dapp.");
    const QByteArray signature = QByteArray::fromHex(
        "2ef77e8f75a70aa3d3ffbe5ba9e2e415441c2e4909c4e1532d9f8b5cb7b29b5c2ef5bbbb477e21c289ccb30fee00895b06ccdfb14814b0"
        "4ebc2c0faeafdbec311c");
    EXPECT_EQ(EoaSigner::personalMessageSigner(message, signature), kAddress);
    // What the wallet signs, it recovers.
    const QByteArray own
        = QByteArray::fromHex(EoaSigner::signDigest(EoaSigner::personalMessageHash("typed"), kKey).toLatin1());
    EXPECT_EQ(EoaSigner::personalMessageSigner("typed", own), kAddress);
    EXPECT_ANY_THROW(EoaSigner::personalMessageSigner(message, signature.left(64)));
}

// Values outside their type's range are refused in both forms, as the
// published encoders refuse them, rather than signed as some other word.
TEST(TypedData, RefusesValuesOutsideTheirTypesRange)
{
    struct Case {
        const char* type;
        const char* value; // JSON
        bool valid;
    };
    const Case cases[] = {
        { "uint8", "255", true },
        { "uint8", "256", false },
        { "uint8", "300", false },
        { "uint8", "\"300\"", false },
        { "uint8", "-1", false },
        { "int8", "-128", true },
        { "int8", "127", true },
        { "int8", "128", false },
        { "int8", "-129", false },
        { "uint32", "4294967295", true },
        { "uint32", "4294967296", false },
        { "int256", "\"57896044618658097711785492504343953926634992332820282019728792003956564819967\"", true },
        { "int256", "\"57896044618658097711785492504343953926634992332820282019728792003956564819968\"", false },
        { "uint256", "-1", false },
        { "uint256", "\"-1\"", false },
        { "uint64", "1e30", false },
        { "uint64", "1.5", false },
        { "bytes4", "\"0xdeadbeef\"", true },
        { "bytes4", "\"0xdeadbeef01\"", false },
        { "bytes4", "\"0x1234\"", false },
    };
    for (const Case& c : cases) {
        const QString eip712 = QStringLiteral(
            R"({"types":{"EIP712Domain":[{"name":"name","type":"string"}],"M":[{"name":"x","type":"%1"}]},"domain":{"name":"T"},"primaryType":"M","message":{"x":%2}})")
                                   .arg(QLatin1String(c.type), QLatin1String(c.value));
        const QString legacy = QStringLiteral(R"([{"type":"%1","name":"x","value":%2}])")
                                   .arg(QLatin1String(c.type), QLatin1String(c.value));
        if (c.valid) {
            EXPECT_NO_THROW(TypedDataHash::eip712(eip712)) << c.type << " " << c.value;
            EXPECT_NO_THROW(TypedDataHash::legacy(legacy)) << c.type << " " << c.value;
        } else {
            EXPECT_THROW(TypedDataHash::eip712(eip712), std::invalid_argument) << c.type << " " << c.value;
            EXPECT_THROW(TypedDataHash::legacy(legacy), std::invalid_argument) << c.type << " " << c.value;
        }
    }
    // A bool is true or false (0 and 1 read as those); any other value is refused, not hashed as a word.
    for (const char* value : { "true", "false", "0", "1", "-1", "2", "\"true\"", "\"0x1\"", "null" }) {
        const QString eip712 = QStringLiteral(
            R"({"types":{"EIP712Domain":[{"name":"name","type":"string"}],"M":[{"name":"x","type":"bool"}]},"domain":{"name":"T"},"primaryType":"M","message":{"x":%1}})")
                                   .arg(QLatin1String(value));
        const QString word = QString::fromLatin1(value);
        if (word == "true" || word == "false" || word == "0" || word == "1")
            EXPECT_EQ(TypedDataHash::eip712(eip712),
                TypedDataHash::eip712(QString(eip712).replace(QLatin1String(":%1}}").arg(word),
                    QLatin1String(":%1}}").arg(word == "1" || word == "true" ? "true" : "false"))))
                << value;
        else
            EXPECT_THROW(TypedDataHash::eip712(eip712), std::invalid_argument) << value;
    }
    // The legacy form's bool is a JSON bool.
    EXPECT_NO_THROW(TypedDataHash::legacy(QStringLiteral(R"([{"type":"bool","name":"ok","value":false}])")));
    EXPECT_THROW(
        TypedDataHash::legacy(QStringLiteral(R"([{"type":"bool","name":"ok","value":"yes"}])")), std::invalid_argument);
}
