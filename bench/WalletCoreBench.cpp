// Speed of the wallet core's expensive steps: the mnemonic seed (2048 rounds
// of PBKDF2), key derivation per curve, and signing per coin type. Each case
// runs after its bare baseline, the same work done straight on OpenSSL,
// libsecp256k1 and libsodium (no protobuf, no checks, no text encodings), and
// carries "x_baseline": its time per run over that baseline's in the same run.
//   MnemonicToSeed      bare: PBKDF2-HMAC-SHA512, 2048 rounds, 64 bytes.
//   DeriveAddress/coin  bare: BIP-32 (secp256k1) or SLIP-10 (ed25519) down
//                       the coin's path, the public key and its address hash
//                       (SHA3-256 in place of Keccak-256 for Ethereum and
//                       Tron, SHA-256 and RIPEMD-160 for Bitcoin, BLAKE2b for
//                       Sui, none for Solana).
//   SignEthereum        bare: a recoverable ECDSA signature over the hash of
//                       a transaction-sized payload.
//   SignSolanaTokenTransfer  bare: the two program-address searches (SHA-256
//                       of the seeds until a bump lies off the curve) and an
//                       ed25519 signature over a message of that size.
//   SignSuiPayment      bare: BLAKE2b of the intent message and an ed25519
//                       signature over the digest.
#include "BaselineTiming.h"
#include "walletcore/Base58.h"
#include "walletcore/Coin.h"
#include "walletcore/EthereumSigner.h"
#include "walletcore/HDNode.h"
#include "walletcore/Mnemonic.h"
#include "walletcore/SolanaSigner.h"
#include "walletcore/SuiSigner.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>
#include <string>
#include <vector>

using namespace tolvana::walletcore;

namespace {
using benchbase::Side;
using benchbase::timed;

std::string caseName(const char* name, std::int64_t arg)
{
    return std::string(name) + "/" + std::to_string(arg);
}

const secp256k1_context* bareContext()
{
    static secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    return context;
}

void bareHmac512(
    const unsigned char* key, size_t keySize, const unsigned char* data, size_t size, unsigned char out[64])
{
    unsigned int length = 64;
    HMAC(EVP_sha512(), key, int(keySize), data, size, out, &length);
}

void bareDigest(const EVP_MD* md, const unsigned char* data, size_t size, unsigned char* out)
{
    unsigned int length = 0;
    EVP_Digest(data, size, out, &length, md, nullptr);
}

// The key at the end of the path: 32 key bytes then 32 chain-code bytes.
void bareDerive(const unsigned char* seed, size_t seedSize, bool ed25519, const std::vector<std::uint32_t>& path,
    unsigned char node[64])
{
    const char* master = ed25519 ? "ed25519 seed" : "Bitcoin seed";
    bareHmac512(reinterpret_cast<const unsigned char*>(master), std::strlen(master), seed, seedSize, node);
    for (const std::uint32_t index : path) {
        unsigned char data[37];
        if (index & DerivationPath::kHardened) {
            data[0] = 0;
            std::memcpy(data + 1, node, 32);
        } else {
            secp256k1_pubkey pub;
            (void)secp256k1_ec_pubkey_create(bareContext(), &pub, node);
            size_t length = 33;
            secp256k1_ec_pubkey_serialize(bareContext(), data, &length, &pub, SECP256K1_EC_COMPRESSED);
        }
        data[33] = std::uint8_t(index >> 24);
        data[34] = std::uint8_t(index >> 16);
        data[35] = std::uint8_t(index >> 8);
        data[36] = std::uint8_t(index);
        unsigned char i[64];
        bareHmac512(node + 32, 32, data, sizeof data, i);
        if (!ed25519) {
            (void)secp256k1_ec_seckey_tweak_add(bareContext(), node, i);
        } else {
            std::memcpy(node, i, 32);
        }
        std::memcpy(node + 32, i + 32, 32);
    }
}

void bareAddress(const unsigned char* key, int coinType)
{
    unsigned char hash[64];
    if (Coin::curve(coinType) == Curve::Ed25519) {
        unsigned char pub[crypto_sign_PUBLICKEYBYTES];
        unsigned char secret[crypto_sign_SECRETKEYBYTES];
        crypto_sign_seed_keypair(pub, secret, key);
        if (coinType == coin::Sui)
            crypto_generichash(hash, 32, pub, sizeof pub, nullptr, 0);
        benchmark::DoNotOptimize(pub);
        return;
    }
    secp256k1_pubkey pub;
    (void)secp256k1_ec_pubkey_create(bareContext(), &pub, key);
    unsigned char serialized[65];
    const bool compressed = coinType == coin::Bitcoin;
    size_t length = compressed ? 33 : 65;
    secp256k1_ec_pubkey_serialize(
        bareContext(), serialized, &length, &pub, compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    if (compressed) {
        bareDigest(EVP_sha256(), serialized, length, hash);
        bareDigest(EVP_ripemd160(), hash, 32, hash + 32);
    } else {
        bareDigest(EVP_sha3_256(), serialized + 1, 64, hash);
    }
    benchmark::DoNotOptimize(hash);
}

const std::string kMnemonic
    = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

const SecretBytes& seed()
{
    static const SecretBytes s = Mnemonic::toSeed(kMnemonic);
    return s;
}
} // namespace

static void BM_BaselineMnemonicToSeed(benchmark::State& state)
{
    timed(state, "seed", Side::Baseline, [] {
        unsigned char out[64];
        const char salt[] = "mnemonic";
        PKCS5_PBKDF2_HMAC(kMnemonic.data(), int(kMnemonic.size()), reinterpret_cast<const unsigned char*>(salt),
            int(sizeof salt - 1), 2048, EVP_sha512(), sizeof out, out);
        benchmark::DoNotOptimize(out);
    });
}
BENCHMARK(BM_BaselineMnemonicToSeed)->Unit(benchmark::kMillisecond);

static void BM_MnemonicToSeed(benchmark::State& state)
{
    timed(state, "seed", Side::System, [] { benchmark::DoNotOptimize(Mnemonic::toSeed(kMnemonic)); });
}
BENCHMARK(BM_MnemonicToSeed)->Unit(benchmark::kMillisecond);

static void BM_BaselineDeriveAddress(benchmark::State& state)
{
    const int coinType = static_cast<int>(state.range(0));
    const std::vector<std::uint32_t> path = Coin::path(coinType).indices();
    const bool ed25519 = Coin::curve(coinType) == Curve::Ed25519;
    timed(state, caseName("derive", coinType), Side::Baseline, [&] {
        unsigned char node[64];
        bareDerive(seed().data(), seed().size(), ed25519, path, node);
        bareAddress(node, coinType);
    });
}

static void BM_DeriveAddress(benchmark::State& state)
{
    const int coinType = static_cast<int>(state.range(0));
    const DerivationPath path = Coin::path(coinType);
    timed(state, caseName("derive", coinType), Side::System, [&] {
        const HDNode node = HDNode::fromSeed(seed(), Coin::curve(coinType)).derive(path);
        benchmark::DoNotOptimize(Coin::address(Coin::publicKey(node.privateKey(), coinType), coinType));
    });
}

// Each coin's baseline runs just before its case.
static void registerDerivations()
{
    for (const int coinType : { coin::Ethereum, coin::Tron, coin::Bitcoin, coin::Solana, coin::Sui }) {
        benchmark::RegisterBenchmark("BM_BaselineDeriveAddress", BM_BaselineDeriveAddress)
            ->Arg(coinType)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_DeriveAddress", BM_DeriveAddress)
            ->Arg(coinType)
            ->Unit(benchmark::kMicrosecond);
    }
}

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
    timed(state, "ethereum", Side::System, [&] { benchmark::DoNotOptimize(EthereumSigner::sign(input)); });
}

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
    timed(state, "solana", Side::System, [&] { benchmark::DoNotOptimize(SolanaSigner::sign(input)); });
}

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
    timed(state, "sui", Side::System, [&] { benchmark::DoNotOptimize(SuiSigner::sign(input)); });
}

// A legacy transfer is about 110 bytes of RLP.
static void BM_BaselineSignEthereum(benchmark::State& state)
{
    const unsigned char key[32] = { 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46,
        0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46 };
    const std::vector<unsigned char> payload(110, 0x5a);
    timed(state, "ethereum", Side::Baseline, [&] {
        unsigned char hash[32];
        bareDigest(EVP_sha3_256(), payload.data(), payload.size(), hash);
        secp256k1_ecdsa_recoverable_signature signature;
        secp256k1_ecdsa_sign_recoverable(bareContext(), &signature, hash, key, nullptr, nullptr);
        unsigned char compact[64];
        int recovery = 0;
        secp256k1_ecdsa_recoverable_signature_serialize_compact(bareContext(), compact, &recovery, &signature);
        benchmark::DoNotOptimize(compact);
    });
}

// A program address: SHA-256 of the seeds, the bump, the program and the
// marker, bumps counted down until the hash is no point of the curve.
static void bareProgramAddress(const std::vector<std::vector<unsigned char>>& seeds, const unsigned char program[32])
{
    static const char marker[] = "ProgramDerivedAddress";
    for (int bump = 255; bump >= 0; --bump) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
        for (const auto& seed : seeds)
            EVP_DigestUpdate(context, seed.data(), seed.size());
        const unsigned char b = static_cast<unsigned char>(bump);
        EVP_DigestUpdate(context, &b, 1);
        EVP_DigestUpdate(context, program, 32);
        EVP_DigestUpdate(context, marker, sizeof marker - 1);
        unsigned char hash[32];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context, hash, &length);
        EVP_MD_CTX_free(context);
        if (!crypto_core_ed25519_is_valid_point(hash)) {
            benchmark::DoNotOptimize(hash);
            return;
        }
    }
}

static void BM_BaselineSignSolanaTokenTransfer(benchmark::State& state)
{
    unsigned char pub[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    const std::vector<unsigned char> seedKey(32, 0x21);
    crypto_sign_seed_keypair(pub, secret, seedKey.data());
    // The same accounts as the signed transfer, so that the searches try as many bumps.
    const std::vector<unsigned char> owner(pub, pub + sizeof pub);
    const Bytes recipient = base58::decode("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk").value();
    const Bytes mint = base58::decode("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v").value();
    const Bytes tokenProgram = base58::decode("TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA").value();
    const Bytes program = base58::decode("ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL").value();
    const std::vector<unsigned char> message(420, 0x5a);
    timed(state, "solana", Side::Baseline, [&] {
        bareProgramAddress({ owner, tokenProgram, mint }, program.data());
        bareProgramAddress({ { recipient.begin(), recipient.end() }, tokenProgram, mint }, program.data());
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, message.data(), message.size(), secret);
        benchmark::DoNotOptimize(signature);
    });
}

static void BM_BaselineSignSuiPayment(benchmark::State& state)
{
    unsigned char pub[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    const std::vector<unsigned char> seedKey(32, 0x31);
    crypto_sign_seed_keypair(pub, secret, seedKey.data());
    const std::vector<unsigned char> intent(3 + 520, 0x5a);
    timed(state, "sui", Side::Baseline, [&] {
        unsigned char digest[32];
        crypto_generichash(digest, sizeof digest, intent.data(), intent.size(), nullptr, 0);
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, digest, sizeof digest, secret);
        benchmark::DoNotOptimize(signature);
    });
}

BENCHMARK(BM_BaselineSignEthereum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignEthereum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSignSolanaTokenTransfer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignSolanaTokenTransfer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineSignSuiPayment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignSuiPayment)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (sodium_init() < 0)
        return 1;
    registerDerivations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
