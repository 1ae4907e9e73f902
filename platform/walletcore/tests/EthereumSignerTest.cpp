#include "walletcore/EthereumSigner.h"

#include "TestVectors.h"
#include "walletcore/Coin.h"
#include "walletcore/Secp256k1.h"

#include <gtest/gtest.h>

using namespace tolvana::walletcore;
using namespace wctest;

namespace {
// The worked example of EIP-155: nonce 9, 20 gwei, 21000 gas, 1 ether to
// 0x3535..., chain id 1, key 0x4646....
ethereum::SigningInput eip155Example()
{
    ethereum::SigningInput input;
    input.set_chain_id(str(unhex("01")));
    input.set_nonce(str(unhex("09")));
    input.set_gas_price(str(unhex("04a817c800")));
    input.set_gas_limit(str(unhex("5208")));
    input.set_to_address("0x3535353535353535353535353535353535353535");
    input.set_private_key(std::string(32, '\x46'));
    input.mutable_transaction()->mutable_transfer()->set_amount(str(unhex("0de0b6b3a7640000")));
    return input;
}

const std::string kEip155Signed
    = "f86c098504a817c800825208943535353535353535353535353535353535353535880de0b6b3a76400008025a028ef61340bd939bc2195fe"
      "537567866003e1a15d3c71ff63e1590620aa636276a067cbe9d8997f761aecb703304b3800ccf555c9f3dc64214b297fb1966a3b6d83";
} // namespace

TEST(EthereumSigner, Eip155WorkedExampleByteForByte)
{
    const auto output = EthereumSigner::sign(eip155Example());
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    EXPECT_EQ(hex(output.encoded()), kEip155Signed);
    EXPECT_EQ(hex(output.v()), "25");

    // Numbers sent in the shortest signed form (a leading zero byte) sign the same.
    auto padded = eip155Example();
    padded.set_gas_price(str(unhex("0004a817c800")));
    padded.set_nonce(str(unhex("0009")));
    EXPECT_EQ(hex(EthereumSigner::sign(padded).encoded()), kEip155Signed);

    // The signature recovers to the key's account over the example's signing
    // hash (given in EIP-155).
    Bytes signature = unhex(hex(output.r()) + hex(output.s()) + "00");
    signature[64] = static_cast<std::uint8_t>(std::stoi(hex(output.v()), nullptr, 16) - 35 - 2);
    const Bytes signer
        = secp256k1::recover(signature, unhex("daf5a779ae972f972197303d7b574746c7ef83eadac0f2791ad23db92e4c8e53"));
    EXPECT_EQ(Coin::address(signer, coin::Ethereum),
        Coin::address(Coin::publicKey(SecretBytes(Bytes(32, 0x46)), coin::Ethereum), coin::Ethereum));
}

TEST(EthereumSigner, ChainIdGoesIntoV)
{
    // v = recovery id + 35 + 2 * chain id, also above one byte.
    for (auto [chainHex, low] :
        std::vector<std::pair<std::string, unsigned>> { { "38", 147 }, { "89", 309 }, { "aa36a7", 22310257 } }) {
        auto input = eip155Example();
        input.set_chain_id(str(unhex(chainHex)));
        const auto output = EthereumSigner::sign(input);
        ASSERT_EQ(output.error(), SigningError::OK);
        const unsigned v = static_cast<unsigned>(std::stoul(hex(output.v()), nullptr, 16));
        EXPECT_TRUE(v == low || v == low + 1) << chainHex << " gave " << v;
    }
}

TEST(EthereumSigner, AmountsFrom128To256BitsSignAsTheReferenceLibrarySignsThem)
{
    // The EIP-155 example with other amounts, signed by ethers 6 (legacy
    // transactions, deterministic signatures). Amounts arrive as the wallet
    // writes them: with a leading zero byte when the top bit is set.
    const struct Case {
        std::string amount;
        std::string signedByEthers;
    } cases[] = {
        { "00ffffffffffffffffffffffffffffffff",
            "f874098504a817c80082520894353535353535353535353535353535353535353590ffffffffffffffffffffffffffffffff8025a0"
            "8862"
            "714261a4e83e8b7a117f1bf6c9468cba03519969c2fbe5bb1c5cdd74820fa00a6c36681043be3f5ffc53739f66dd19b34ff509f6b8"
            "4a94"
            "5a4a6f9086d86ba9" },
        { "0100000000000000000000000000000000",
            "f875098504a817c8008252089435353535353535353535353535353535353535359101000000000000000000000000000000008026"
            "a0f0"
            "29a6b325ca8521eb5b1bd397be2293a6069f3d057671bc37849ef2d896b607a06220c51ab8b70f740159674b9062367facde7fc81e"
            "07fa"
            "d7db53097c63f40114" },
        { "0100000000000000000000000000000001",
            "f875098504a817c8008252089435353535353535353535353535353535353535359101000000000000000000000000000000018025"
            "a0d2"
            "7b2279cff801e59aa01a1207e6b9c7b0b47aab6809d1a9fc8f52a7417ab5a3a03db82d61575e107cf25e1caad9eaf6f4437d21448c"
            "a418"
            "7843d4e1edcdabb176" },
        { "008000000000000000000000000000000000000000000000000000000000000000",
            "f884098504a817c800825208943535353535353535353535353535353535353535a080000000000000000000000000000000000000"
            "000"
            "000000000000000000000008026a014154710401e0f341c5380c8bd98cb4d1dc12969aeb1a65906f82b79abf8a473a02ccbfbded8f"
            "d04"
            "955802c63354f61711284bc7da57a3104c830c83483555a9e2" },
        { "00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
            "f884098504a817c800825208943535353535353535353535353535353535353535a0ffffffffffffffffffffffffffffffffffffff"
            "ffff"
            "ffffffffffffffffffffff8025a09d8f504a837e3c9c756173892bcfaa01beb84a2e7d91bbc970b57bda9138ac10a06eeab2efc7f8"
            "8144"
            "61b598fd243c7b810ffe48ac5c16ee7b3bba6315e3673fce" },
    };
    for (const Case& c : cases) {
        auto input = eip155Example();
        input.mutable_transaction()->mutable_transfer()->set_amount(str(unhex(c.amount)));
        const auto output = EthereumSigner::sign(input);
        ASSERT_EQ(output.error(), SigningError::OK) << c.amount << ": " << output.error_message();
        EXPECT_EQ(hex(output.encoded()), c.signedByEthers) << c.amount;
    }
}

TEST(EthereumSigner, Erc20TransferIsACallOfTransfer)
{
    auto token = eip155Example();
    token.set_to_address("0x6B175474E89094C44Da98b954EedeAC495271d0F");
    auto* transfer = token.mutable_transaction()->mutable_erc20_transfer();
    transfer->set_to("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    transfer->set_amount(str(unhex("00e8d4a51000")));
    const auto output = EthereumSigner::sign(token);
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    const std::string data = "a9059cbb"
                             "0000000000000000000000005aaeb6053f3e94c9b9a09f33669435e7ef1beaed"
                             "000000000000000000000000000000000000000000000000000000e8d4a51000";
    EXPECT_EQ(hex(output.data()), data);

    // The same call written as a contract call with value 0 signs identically.
    auto call = token;
    auto* generic = call.mutable_transaction()->mutable_transfer();
    generic->set_data(str(unhex(data)));
    const auto callOutput = EthereumSigner::sign(call);
    EXPECT_EQ(hex(callOutput.encoded()), hex(output.encoded()));
    EXPECT_NE(hex(output.encoded()).find("946b175474e89094c44da98b954eedeac495271d0f80b844" + data), std::string::npos);
}

TEST(EthereumSigner, BadInputsGiveErrorsNotSignatures)
{
    struct Case {
        std::string name;
        std::function<void(ethereum::SigningInput&)> change;
        SigningError error;
    } cases[] = {
        { "short key", [](auto& in) { in.set_private_key(std::string(31, '\x46')); }, SigningError::ERROR_INVALID_KEY },
        { "zero key", [](auto& in) { in.set_private_key(std::string(32, '\0')); }, SigningError::ERROR_INVALID_KEY },
        { "bad recipient", [](auto& in) { in.set_to_address("0x1234"); }, SigningError::ERROR_INVALID_ADDRESS },
        { "bad checksum", [](auto& in) { in.set_to_address("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD"); },
            SigningError::ERROR_INVALID_ADDRESS },
        { "no transaction", [](auto& in) { in.clear_transaction(); }, SigningError::ERROR_INVALID_INPUT },
        { "no chain id", [](auto& in) { in.clear_chain_id(); }, SigningError::ERROR_INVALID_INPUT },
        { "amount over 256 bits",
            [](auto& in) { in.mutable_transaction()->mutable_transfer()->set_amount(std::string(33, '\x01')); },
            SigningError::ERROR_AMOUNT },
        { "fee market mode", [](auto& in) { in.set_tx_mode(ethereum::Enveloped); }, SigningError::ERROR_INVALID_INPUT },
        { "bad token recipient", [](auto& in) { in.mutable_transaction()->mutable_erc20_transfer()->set_to("nobody"); },
            SigningError::ERROR_INVALID_ADDRESS },
    };
    for (const auto& c : cases) {
        auto input = eip155Example();
        c.change(input);
        const auto output = EthereumSigner::sign(input);
        EXPECT_EQ(output.error(), c.error) << c.name;
        EXPECT_FALSE(output.error_message().empty()) << c.name;
        EXPECT_TRUE(output.encoded().empty()) << c.name;
    }
}
