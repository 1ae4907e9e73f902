// Speed of the wallet core's expensive steps: the mnemonic seed (2048 rounds
// of PBKDF2), key derivation per curve, and signing per coin type.
#include "walletcore/Base58.h"
#include "walletcore/Coin.h"
#include "walletcore/EthereumSigner.h"
#include "walletcore/HDNode.h"
#include "walletcore/Mnemonic.h"
#include "walletcore/SolanaSigner.h"
#include "walletcore/SuiSigner.h"

#include <benchmark/benchmark.h>

using namespace tolvana::walletcore;

namespace {
const std::string kMnemonic
    = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

const SecretBytes& seed()
{
    static const SecretBytes s = Mnemonic::toSeed(kMnemonic);
    return s;
}
} // namespace

static void BM_MnemonicToSeed(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Mnemonic::toSeed(kMnemonic));
}
BENCHMARK(BM_MnemonicToSeed)->Unit(benchmark::kMillisecond);

static void BM_DeriveAddress(benchmark::State& state)
{
    const int coinType = static_cast<int>(state.range(0));
    const DerivationPath path = Coin::path(coinType);
    for (auto _ : state) {
        const HDNode node = HDNode::fromSeed(seed(), Coin::curve(coinType)).derive(path);
        benchmark::DoNotOptimize(Coin::address(Coin::publicKey(node.privateKey(), coinType), coinType));
    }
}
BENCHMARK(BM_DeriveAddress)
    ->Arg(coin::Ethereum)
    ->Arg(coin::Tron)
    ->Arg(coin::Bitcoin)
    ->Arg(coin::Solana)
    ->Arg(coin::Sui)
    ->Unit(benchmark::kMicrosecond);

static void BM_SignEthereum(benchmark::State& state)
{
    ethereum::SigningInput input;
    input.set_chain_id(std::string(1, '\x01'));
    input.set_nonce(std::string(1, '\x09'));
    input.set_gas_price(std::string("\x04\xa8\x17\xc8\x00", 5));
    input.set_gas_limit(std::string("\x52\x08", 2));
    input.set_to_address("0x3535353535353535353535353535353535353535");
    input.set_private_key(std::string(32, '\x46'));
    input.mutable_transaction()->mutable_transfer()->set_amount(std::string(1, '\x01'));
    for (auto _ : state)
        benchmark::DoNotOptimize(EthereumSigner::sign(input));
}
BENCHMARK(BM_SignEthereum)->Unit(benchmark::kMicrosecond);

static void BM_SignSolanaTokenTransfer(benchmark::State& state)
{
    // Includes two program-address searches for the associated accounts.
    solana::SigningInput input;
    input.set_private_key(std::string(32, '\x21'));
    input.set_recent_blockhash(base58::encode(Bytes(32, 0x42)));
    auto* t = input.mutable_create_and_transfer_token_transaction();
    t->set_recipient_main_address("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
    t->set_token_mint_address("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v");
    t->set_amount(10);
    t->set_decimals(6);
    input.mutable_priority_fee_price()->set_price(1000);
    input.mutable_priority_fee_limit()->set_limit(200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(SolanaSigner::sign(input));
}
BENCHMARK(BM_SignSolanaTokenTransfer)->Unit(benchmark::kMicrosecond);

static void BM_SignSuiPayment(benchmark::State& state)
{
    sui::SigningInput input;
    input.set_private_key(std::string(32, '\x31'));
    input.set_gas_budget(3'575'000);
    input.set_reference_gas_price(750);
    auto* pay = input.mutable_pay_sui();
    for (int i = 0; i < 5; ++i) {
        auto* coin = pay->add_input_coins();
        coin->set_object_id("0x" + std::string(64, static_cast<char>('a' + i)));
        coin->set_version(static_cast<std::uint64_t>(i + 1));
        coin->set_object_digest(base58::encode(Bytes(32, static_cast<std::uint8_t>(i + 1))));
    }
    pay->add_recipients("0x" + std::string(64, 'b'));
    pay->add_amounts(1'000'000'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(SuiSigner::sign(input));
}
BENCHMARK(BM_SignSuiPayment)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
