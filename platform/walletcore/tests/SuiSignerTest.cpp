#include "walletcore/SuiSigner.h"

#include "TestVectors.h"
#include "walletcore/Base58.h"
#include "walletcore/Coin.h"
#include "walletcore/Ed25519.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace tolvana::walletcore;
using namespace wctest;

namespace {
const Bytes kKey(32, 0x31);

std::string selfAddress()
{
    return Coin::address(ed25519::publicKey(SecretBytes(kKey)), coin::Sui);
}

std::string le(std::uint64_t v)
{
    Bytes out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return hex(out);
}

void setRef(sui::ObjectRef* ref, std::uint8_t fill, std::uint64_t version)
{
    ref->set_object_id("0x" + hex(Bytes(32, fill)));
    ref->set_version(version);
    ref->set_object_digest(base58::encode(Bytes(32, static_cast<std::uint8_t>(fill + 1))));
}

sui::SigningInput paySui()
{
    sui::SigningInput input;
    input.set_private_key(str(kKey));
    input.set_signer(selfAddress());
    input.set_gas_budget(3'575'000);
    input.set_reference_gas_price(750);
    auto* pay = input.mutable_pay_sui();
    setRef(pay->add_input_coins(), 0xa0, 7);
    pay->add_recipients("0x" + hex(Bytes(32, 0xbb)));
    pay->add_amounts(1'000'000'000);
    return input;
}

// Checks the intent signature with libsodium: flag 0, 64 bytes over
// BLAKE2b-256(0,0,0 ‖ tx), then the public key.
void expectValidSignature(const sui::SigningOutput& output)
{
    const Bytes tx = base64Decode(output.unsigned_tx());
    const Bytes sig = base64Decode(output.signature());
    ASSERT_EQ(sig.size(), 97u);
    EXPECT_EQ(sig[0], 0x00);
    const Bytes pub(sig.begin() + 65, sig.end());
    EXPECT_EQ(pub, ed25519::publicKey(SecretBytes(kKey)));
    Bytes intent { 0, 0, 0 };
    intent.insert(intent.end(), tx.begin(), tx.end());
    unsigned char digest[32];
    crypto_generichash(digest, 32, intent.data(), intent.size(), nullptr, 0);
    EXPECT_EQ(crypto_sign_verify_detached(sig.data() + 1, digest, 32, pub.data()), 0);
}
} // namespace

TEST(SuiSigner, PaySuiTransactionDataAndSignature)
{
    const auto output = SuiSigner::sign(paySui());
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    expectValidSignature(output);

    const std::string sender = selfAddress().substr(2);
    // TransactionData::V1 of a programmable transaction: inputs [amount,
    // recipient]; SplitCoins(GasCoin, [Input 0]); TransferObjects([Result 0.0],
    // Input 1); sender; gas data (the coin, owner, price, budget); no expiry.
    const std::string expected = "00"
                                 "00"
                                 "02"
                                 "00"
                                 "08"
        + le(1'000'000'000)
        + "00"
          "20"
        + hex(Bytes(32, 0xbb))
        + "02"
          "02"
          "00"
          "01"
          "01"
          "0000"
          "01"
          "01"
          "03"
          "0000"
          "0000"
          "01"
          "0100"
        + sender + "01" + hex(Bytes(32, 0xa0)) + le(7) + "20" + hex(Bytes(32, 0xa1)) + sender + le(750) + le(3'575'000)
        + "00";
    EXPECT_EQ(hex(base64Decode(output.unsigned_tx())), expected);
}

TEST(SuiSigner, PayInAnotherCoinMergesThenSplits)
{
    auto input = paySui();
    auto* pay = input.mutable_pay();
    setRef(pay->add_input_coins(), 0x10, 1);
    setRef(pay->add_input_coins(), 0x20, 2);
    pay->add_recipients("0x" + hex(Bytes(32, 0xcc)));
    pay->add_amounts(5);
    setRef(pay->mutable_gas(), 0x30, 3);
    const auto output = SuiSigner::sign(input);
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    expectValidSignature(output);
    const std::string tx = hex(base64Decode(output.unsigned_tx()));
    // Commands: MergeCoins(Input 0, [Input 1]); SplitCoins(Input 0, [Input 2]);
    // TransferObjects([Result 1.0], Input 3).
    EXPECT_NE(tx.find("03"
                      "03"
                      "010000"
                      "01"
                      "010100"
                      "02"
                      "010000"
                      "01"
                      "010200"
                      "01"
                      "01"
                      "03"
                      "0100"
                      "0000"
                      "010300"),
        std::string::npos)
        << tx;
    // Gas is paid from the separate coin only.
    EXPECT_NE(tx.find("01" + hex(Bytes(32, 0x30)) + le(3)), std::string::npos);
}

TEST(SuiSigner, BadInputsGiveErrors)
{
    struct Case {
        std::string name;
        std::function<void(sui::SigningInput&)> change;
        SigningError error;
    } cases[] = {
        { "short key", [](auto& in) { in.set_private_key(std::string(16, 'k')); }, SigningError::ERROR_INVALID_KEY },
        { "signer of another key", [](auto& in) { in.set_signer("0x" + hex(Bytes(32, 1))); },
            SigningError::ERROR_INVALID_ADDRESS },
        { "no gas price", [](auto& in) { in.set_reference_gas_price(0); }, SigningError::ERROR_INVALID_INPUT },
        { "no gas budget", [](auto& in) { in.set_gas_budget(0); }, SigningError::ERROR_INVALID_INPUT },
        { "amounts without recipients", [](auto& in) { in.mutable_pay_sui()->add_amounts(1); },
            SigningError::ERROR_INVALID_INPUT },
        { "no coins", [](auto& in) { in.mutable_pay_sui()->clear_input_coins(); }, SigningError::ERROR_INVALID_INPUT },
        { "bad digest", [](auto& in) { in.mutable_pay_sui()->mutable_input_coins(0)->set_object_digest("abc"); },
            SigningError::ERROR_INVALID_INPUT },
        { "bad recipient", [](auto& in) { in.mutable_pay_sui()->set_recipients(0, "0x12"); },
            SigningError::ERROR_INVALID_ADDRESS },
        { "pay without gas coin",
            [](auto& in) {
                auto* pay = in.mutable_pay();
                setRef(pay->add_input_coins(), 1, 1);
                pay->add_recipients("0x" + hex(Bytes(32, 2)));
                pay->add_amounts(1);
            },
            SigningError::ERROR_INVALID_INPUT },
    };
    for (const auto& c : cases) {
        auto input = paySui();
        c.change(input);
        const auto output = SuiSigner::sign(input);
        EXPECT_EQ(output.error(), c.error) << c.name << ": " << output.error_message();
        EXPECT_TRUE(output.signature().empty()) << c.name;
    }
}
