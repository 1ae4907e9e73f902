#include "walletcore/AnySigner.h"
#include "walletcore/Base58.h"
#include "walletcore/Coin.h"
#include "walletcore/Ed25519.h"
#include "walletcore/HDNode.h"
#include "walletcore/Hash.h"
#include "walletcore/JsonSigner.h"
#include "walletcore/Mnemonic.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/WalletCore.h"
#include "walletcore/WalletCoreError.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sodium.h>

using namespace tolvana::walletcore;

struct TvwcHDWallet {
    SecretBytes seed;
};

namespace {

void setStatus(TvwcStatus* status, int32_t code, const char* message)
{
    if (!status)
        return;
    status->code = code;
    std::strncpy(status->message, message, sizeof status->message - 1);
    status->message[sizeof status->message - 1] = '\0';
}

template <typename Body> int32_t guarded(TvwcStatus* status, Body body)
{
    try {
        body();
        setStatus(status, TVWC_OK, "");
        return TVWC_OK;
    } catch (const WalletCoreError& e) {
        setStatus(status, static_cast<int32_t>(e.code()), e.what());
        return static_cast<int32_t>(e.code());
    } catch (const std::bad_alloc&) {
        setStatus(status, TVWC_ERROR_INTERNAL, "out of memory");
    } catch (const std::exception& e) {
        setStatus(status, TVWC_ERROR_INTERNAL, e.what());
    } catch (...) {
        setStatus(status, TVWC_ERROR_INTERNAL, "unknown failure");
    }
    return TVWC_ERROR_INTERNAL;
}

void require(const void* pointer, const char* what)
{
    if (!pointer)
        throw WalletCoreError(ErrorCode::InvalidInput, std::string(what) + " is missing");
}

void putData(TvwcData* out, const std::uint8_t* data, std::size_t size)
{
    require(out, "output");
    out->bytes = nullptr;
    out->size = 0;
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
    if (!buffer)
        throw std::bad_alloc();
    if (size)
        std::memcpy(buffer, data, size);
    out->bytes = buffer;
    out->size = size;
}

void putData(TvwcData* out, const Bytes& bytes)
{
    putData(out, bytes.data(), bytes.size());
}

void putText(char** out, const std::string& text)
{
    require(out, "output");
    *out = nullptr;
    auto* buffer = static_cast<char*>(std::malloc(text.size() + 1));
    if (!buffer)
        throw std::bad_alloc();
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *out = buffer;
}

SecretBytes keyBytes(const std::uint8_t* key, std::size_t size)
{
    require(key, "key");
    if (size != 32)
        throw WalletCoreError(ErrorCode::InvalidKey, "private key must be 32 bytes, got " + std::to_string(size));
    return SecretBytes(key, size);
}

void initCoinCheck(int32_t coinType)
{
    if (!Coin::isSupported(coinType))
        throw WalletCoreError(ErrorCode::UnknownCoin, "unsupported coin type " + std::to_string(coinType));
}

SecretBytes derive(const TvwcHDWallet* wallet, int32_t coinType, const DerivationPath& path)
{
    require(wallet, "wallet");
    const HDNode node = HDNode::fromSeed(wallet->seed, Coin::curve(coinType)).derive(path);
    return node.privateKey();
}

} // namespace

extern "C" {

int32_t tvwc_initialize(void)
{
    return guarded(nullptr, [] {
        if (sodium_init() < 0)
            throw WalletCoreError(ErrorCode::Internal, "random source unavailable");
        // Fails early when a digest the addresses need is missing.
        hash::ripemd160(Bytes {});
    });
}

void tvwc_data_free(TvwcData* data)
{
    if (!data || !data->bytes)
        return;
    sodium_memzero(data->bytes, data->size);
    std::free(data->bytes);
    data->bytes = nullptr;
    data->size = 0;
}

void tvwc_string_free(char* text)
{
    if (!text)
        return;
    sodium_memzero(text, std::strlen(text));
    std::free(text);
}

bool tvwc_mnemonic_is_valid(const char* mnemonic)
{
    return mnemonic && Mnemonic::isValid(mnemonic);
}

int32_t tvwc_mnemonic_generate(int32_t strength_bits, char** mnemonic_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        std::string words = Mnemonic::generate(strength_bits);
        putText(mnemonic_out, words);
        wipe(words);
    });
}

int32_t tvwc_mnemonic_from_entropy(const uint8_t* entropy, size_t size, char** mnemonic_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(entropy, "entropy");
        std::string words = Mnemonic::fromEntropy(entropy, size);
        putText(mnemonic_out, words);
        wipe(words);
    });
}

int32_t tvwc_mnemonic_to_entropy(const char* mnemonic, TvwcData* entropy_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(mnemonic, "mnemonic");
        const SecretBytes entropy = Mnemonic::toEntropy(mnemonic);
        putData(entropy_out, entropy.data(), entropy.size());
    });
}

const char* tvwc_mnemonic_word(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Mnemonic::kWordCount)
        return nullptr;
    // The list is built from string literals, so each word ends in a NUL.
    return Mnemonic::word(static_cast<std::size_t>(index)).data();
}

int32_t tvwc_hdwallet_create(
    const char* mnemonic, const char* passphrase, TvwcHDWallet** wallet_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(mnemonic, "mnemonic");
        require(wallet_out, "output");
        *wallet_out = nullptr;
        auto* wallet = new TvwcHDWallet { Mnemonic::toSeed(mnemonic, passphrase ? passphrase : "") };
        *wallet_out = wallet;
    });
}

void tvwc_hdwallet_delete(TvwcHDWallet* wallet)
{
    delete wallet;
}

int32_t tvwc_hdwallet_key_for_path(
    const TvwcHDWallet* wallet, int32_t coin_type, const char* path, TvwcData* key_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(path, "path");
        initCoinCheck(coin_type);
        const SecretBytes key = derive(wallet, coin_type, DerivationPath(path));
        putData(key_out, key.data(), key.size());
    });
}

int32_t tvwc_hdwallet_key_for_derivation(
    const TvwcHDWallet* wallet, int32_t coin_type, int32_t derivation, TvwcData* key_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        const DerivationPath path = Coin::path(coin_type, static_cast<Derivation>(derivation));
        const SecretBytes key = derive(wallet, coin_type, path);
        putData(key_out, key.data(), key.size());
    });
}

int32_t tvwc_private_key_from_hex(const char* hex, TvwcData* key_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(hex, "hex");
        Bytes key = fromHex(hex);
        const SecretBytes secret(key);
        wipe(key);
        if (secret.size() != 32)
            throw WalletCoreError(
                ErrorCode::InvalidKey, "private key must be 32 bytes, got " + std::to_string(secret.size()));
        putData(key_out, secret.data(), secret.size());
    });
}

int32_t tvwc_private_key_to_hex(const uint8_t* key, size_t size, char** hex_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        const SecretBytes secret = keyBytes(key, size);
        std::string hex = toHex(secret);
        putText(hex_out, hex);
        wipe(hex);
    });
}

bool tvwc_private_key_is_valid(const uint8_t* key, size_t size, int32_t coin_type)
{
    if (!key || !Coin::isSupported(coin_type))
        return false;
    return Coin::isValidPrivateKey(key, size, coin_type);
}

int32_t tvwc_public_key_for_coin(
    const uint8_t* key, size_t size, int32_t coin_type, TvwcData* public_key_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        initCoinCheck(coin_type);
        putData(public_key_out, Coin::publicKey(keyBytes(key, size), coin_type));
    });
}

int32_t tvwc_public_key_from_bytes(
    const uint8_t* bytes, size_t size, int32_t coin_type, TvwcData* public_key_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(bytes, "public key");
        initCoinCheck(coin_type);
        putData(public_key_out, Coin::publicKeyFromBytes(Bytes(bytes, bytes + size), coin_type));
    });
}

int32_t tvwc_address_for_public_key(const uint8_t* public_key, size_t size, int32_t coin_type, int32_t derivation,
    char** address_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(public_key, "public key");
        initCoinCheck(coin_type);
        if (derivation != TVWC_DERIVATION_DEFAULT && derivation != TVWC_DERIVATION_BITCOIN_TESTNET)
            throw WalletCoreError(ErrorCode::Unsupported, "unknown derivation " + std::to_string(derivation));
        putText(address_out,
            Coin::address(Bytes(public_key, public_key + size), coin_type, static_cast<Derivation>(derivation)));
    });
}

bool tvwc_address_is_valid(const char* address, int32_t coin_type)
{
    if (!address)
        return false;
    try {
        return Coin::isValidAddress(address, coin_type);
    } catch (...) {
        return false;
    }
}

bool TWAnyAddressIsValid(const char* address, int32_t coin_type)
{
    return tvwc_address_is_valid(address, coin_type);
}

int32_t tvwc_sign_raw(const uint8_t* key, size_t key_size, const uint8_t* data, size_t size, int32_t coin_type,
    TvwcData* signature_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        initCoinCheck(coin_type);
        const SecretBytes secret = keyBytes(key, key_size);
        if (!data && size)
            throw WalletCoreError(ErrorCode::InvalidInput, "data is missing");
        const Bytes message = size ? Bytes(data, data + size) : Bytes();
        const Bytes signature = Coin::curve(coin_type) == Curve::Secp256k1 ? secp256k1::signRecoverable(secret, message)
                                                                           : ed25519::sign(secret, message);
        putData(signature_out, signature);
    });
}

int32_t tvwc_message_recover_address(const uint8_t* message, size_t size, const uint8_t* signature,
    size_t signature_size, int32_t coin_type, char** address_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        initCoinCheck(coin_type);
        if (coin_type != coin::Ethereum)
            throw WalletCoreError(
                ErrorCode::Unsupported, "no message recovery for coin type " + std::to_string(coin_type));
        if (!message && size)
            throw WalletCoreError(ErrorCode::InvalidInput, "message is missing");
        require(signature, "signature");
        if (signature_size != 65)
            throw WalletCoreError(
                ErrorCode::InvalidInput, "a signature is 65 bytes, got " + std::to_string(signature_size));
        const std::string prefix = "\x19"
                                   "Ethereum Signed Message:\n"
            + std::to_string(size);
        Bytes prefixed(prefix.begin(), prefix.end());
        if (size)
            prefixed.insert(prefixed.end(), message, message + size);
        const Bytes digest = hash::keccak256(prefixed);
        const Bytes publicKey = secp256k1::recover(Bytes(signature, signature + signature_size), digest);
        putText(address_out, Coin::address(publicKey, coin_type));
    });
}

int32_t tvwc_any_sign(const uint8_t* input, size_t size, int32_t coin_type, TvwcData* output_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        if (!input && size)
            throw WalletCoreError(ErrorCode::InvalidInput, "input is missing");
        requireIntSize(size, "signing input");
        Bytes in = size ? Bytes(input, input + size) : Bytes();
        Bytes out;
        try {
            out = AnySigner::sign(in, coin_type);
        } catch (...) {
            wipe(in);
            throw;
        }
        wipe(in); // it carries the key
        putData(output_out, out);
    });
}

int32_t tvwc_sign_json(
    const char* json, const uint8_t* key, size_t key_size, int32_t coin_type, char** result_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(json, "json");
        putText(result_out, JsonSigner::sign(json, keyBytes(key, key_size), coin_type));
    });
}

int32_t tvwc_hash_keccak256(const uint8_t* data, size_t size, uint8_t* digest_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        require(digest_out, "output");
        if (!data && size)
            throw WalletCoreError(ErrorCode::InvalidInput, "data is missing");
        const Bytes digest = hash::keccak256(data, size);
        std::memcpy(digest_out, digest.data(), digest.size());
    });
}

int32_t tvwc_base58_encode(const uint8_t* data, size_t size, char** text_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        if (!data && size)
            throw WalletCoreError(ErrorCode::InvalidInput, "data is missing");
        putText(text_out, base58::encode(data, size));
    });
}

int32_t tvwc_base58_decode(const char* text, size_t size, TvwcData* bytes_out, TvwcStatus* status)
{
    return guarded(status, [&] {
        if (!text && size)
            throw WalletCoreError(ErrorCode::InvalidInput, "text is missing");
        const std::optional<Bytes> bytes = base58::decode(std::string_view(text, size));
        if (!bytes)
            throw WalletCoreError(ErrorCode::InvalidInput, "not Base58");
        putData(bytes_out, *bytes);
    });
}

} // extern "C"
