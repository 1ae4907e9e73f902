/*
 * Key derivation, addresses and signing for the wallet: the C interface.
 *
 * Bytes go in as pointer and size; bytes and texts come out in buffers the
 * library allocates, which the caller hands back to tvwc_data_free or
 * tvwc_string_free (they wipe before freeing, as outputs may hold keys).
 * Every call that can fail returns a TvwcErrorCode and, when `status` is not
 * null, fills it with the code and an English message. Messages never hold
 * keys, seeds or mnemonic words. No call aborts the process.
 *
 * Coin types: 0 Bitcoin, 1 Bitcoin testnet, 60 every EVM network, 195 Tron,
 * 501 Solana, 784 Sui. Curves: secp256k1 (0, 1, 60, 195), ed25519 (501, 784).
 * Every function may be called from any thread; wallets are immutable.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TVWC_API __attribute__((visibility("default")))

typedef enum TvwcErrorCode {
    TVWC_OK = 0,
    TVWC_ERROR_INVALID_MNEMONIC = 1,
    TVWC_ERROR_INVALID_PATH = 2,
    TVWC_ERROR_INVALID_KEY = 3,
    TVWC_ERROR_UNKNOWN_COIN = 4,
    TVWC_ERROR_INVALID_PUBLIC_KEY = 5,
    TVWC_ERROR_INVALID_ADDRESS = 6,
    TVWC_ERROR_INVALID_INPUT = 7,
    TVWC_ERROR_INVALID_JSON = 8,
    TVWC_ERROR_UNSUPPORTED = 9,
    TVWC_ERROR_INTERNAL = 10,
} TvwcErrorCode;

/* Named derivations beside a coin's default path. */
typedef enum TvwcDerivation {
    TVWC_DERIVATION_DEFAULT = 0,
    TVWC_DERIVATION_BITCOIN_TESTNET = 4, /* m/84'/1'/0'/0/0, "tb1" addresses */
} TvwcDerivation;

typedef struct TvwcStatus {
    int32_t code;
    char message[256];
} TvwcStatus;

typedef struct TvwcData {
    uint8_t* bytes;
    size_t size;
} TvwcData;

typedef struct TvwcHDWallet TvwcHDWallet;

/* Once per start; safe to repeat. Returns TVWC_OK when the primitives work. */
TVWC_API int32_t tvwc_initialize(void);

TVWC_API void tvwc_data_free(TvwcData* data);
TVWC_API void tvwc_string_free(char* text);

/* BIP-39, English word list. Words separated by single spaces. */
TVWC_API bool tvwc_mnemonic_is_valid(const char* mnemonic);
TVWC_API int32_t tvwc_mnemonic_generate(int32_t strength_bits, char** mnemonic_out, TvwcStatus* status);
TVWC_API int32_t tvwc_mnemonic_from_entropy(
    const uint8_t* entropy, size_t size, char** mnemonic_out, TvwcStatus* status);
TVWC_API int32_t tvwc_mnemonic_to_entropy(const char* mnemonic, TvwcData* entropy_out, TvwcStatus* status);
/* Word `index` (0 to 2047) of the English list, for word hints while a
 * mnemonic is typed; null outside the list. Static text: never free it. */
#define TVWC_MNEMONIC_WORD_COUNT 2048
TVWC_API const char* tvwc_mnemonic_word(int32_t index);

/* An HD wallet: the seed of a checked mnemonic (passphrase may be null). */
TVWC_API int32_t tvwc_hdwallet_create(
    const char* mnemonic, const char* passphrase, TvwcHDWallet** wallet_out, TvwcStatus* status);
TVWC_API void tvwc_hdwallet_delete(TvwcHDWallet* wallet);
/* The 32-byte private key of a coin at a path text such as "m/44'/60'/0'/0/0". */
TVWC_API int32_t tvwc_hdwallet_key_for_path(
    const TvwcHDWallet* wallet, int32_t coin_type, const char* path, TvwcData* key_out, TvwcStatus* status);
/* The 32-byte private key of a coin under a named derivation (TvwcDerivation). */
TVWC_API int32_t tvwc_hdwallet_key_for_derivation(
    const TvwcHDWallet* wallet, int32_t coin_type, int32_t derivation, TvwcData* key_out, TvwcStatus* status);

/* Private keys are 32 bytes. Hex may carry "0x"; hex out is lower case. */
TVWC_API int32_t tvwc_private_key_from_hex(const char* hex, TvwcData* key_out, TvwcStatus* status);
TVWC_API int32_t tvwc_private_key_to_hex(const uint8_t* key, size_t size, char** hex_out, TvwcStatus* status);
TVWC_API bool tvwc_private_key_is_valid(const uint8_t* key, size_t size, int32_t coin_type);

/* The public key a coin makes addresses from: 65-byte uncompressed (60, 195),
 * 33-byte compressed (0, 1) or 32 bytes (501, 784). */
TVWC_API int32_t tvwc_public_key_for_coin(
    const uint8_t* key, size_t size, int32_t coin_type, TvwcData* public_key_out, TvwcStatus* status);
/* Raw bytes read as a public key of the coin's kind, in the form above. */
TVWC_API int32_t tvwc_public_key_from_bytes(
    const uint8_t* bytes, size_t size, int32_t coin_type, TvwcData* public_key_out, TvwcStatus* status);

/* The address text of a public key: EIP-55 (60), Base58Check "T..." (195),
 * Base58 (501), "0x" + BLAKE2b-256 hex (784), bech32 "bc1"/"tb1" (0, 1).
 * TVWC_DERIVATION_BITCOIN_TESTNET gives the "tb1" form for coin 0. */
TVWC_API int32_t tvwc_address_for_public_key(const uint8_t* public_key, size_t size, int32_t coin_type,
    int32_t derivation, char** address_out, TvwcStatus* status);
TVWC_API bool tvwc_address_is_valid(const char* address, int32_t coin_type);
/* The name the wallet code calls; same as tvwc_address_is_valid. */
TVWC_API bool TWAnyAddressIsValid(const char* address, int32_t coin_type);

/* Signs bytes as given on the coin's curve: secp256k1 takes exactly 32 bytes
 * and answers r ‖ s ‖ recovery id (65 bytes); ed25519 signs any bytes (64). */
TVWC_API int32_t tvwc_sign_raw(const uint8_t* key, size_t key_size, const uint8_t* data, size_t size, int32_t coin_type,
    TvwcData* signature_out, TvwcStatus* status);

/* The address that signed a message, from its 65-byte signature r ‖ s ‖
 * recovery id (0 to 3, or 27 to 30). 60: the message is hashed by the
 * personal-message rule of EIP-191 (Keccak-256 of 0x19, "Ethereum Signed
 * Message:", a line feed, the message's decimal byte count, then the message)
 * and the address is EIP-55. Other coin types are TVWC_ERROR_UNSUPPORTED; a
 * signature that recovers no key is TVWC_ERROR_INVALID_INPUT. */
TVWC_API int32_t tvwc_message_recover_address(const uint8_t* message, size_t size, const uint8_t* signature,
    size_t signature_size, int32_t coin_type, char** address_out, TvwcStatus* status);

/* A serialized SigningInput of the coin (60, 501, 784) in, its serialized
 * SigningOutput out. A signing failure is TVWC_OK with the error inside the
 * output; an unknown coin type is TVWC_ERROR_UNKNOWN_COIN with no output. */
TVWC_API int32_t tvwc_any_sign(
    const uint8_t* input, size_t size, int32_t coin_type, TvwcData* output_out, TvwcStatus* status);

/* JSON signing with a 32-byte key; nothing is broadcast.
 *  60: the JSON form of the Ethereum SigningInput (protobuf JSON names, bytes
 *      fields in Base64, no "privateKey") -> "0x" + hex of the signed transaction.
 * 195: {"raw_data_hex": ...} -> the same text with "txID" and "signature"
 *      [hex of r, s, recovery id + 27] added. A "raw_data" object without
 *      "raw_data_hex" is refused: only the encoded bytes are signed.
 * 784: {"txBytes": Base64} -> {"signature": Base64 of 0x00, signature, public key}. */
TVWC_API int32_t tvwc_sign_json(
    const char* json, const uint8_t* key, size_t key_size, int32_t coin_type, char** result_out, TvwcStatus* status);

/* Ethereum's Keccak-256 (the original padding 0x01, not SHA3-256's 0x06) of
 * `size` bytes: 32 bytes written to digest_out. */
TVWC_API int32_t tvwc_hash_keccak256(const uint8_t* data, size_t size, uint8_t* digest_out, TvwcStatus* status);
/* Base58 in the Bitcoin alphabet, without a checksum. Decoding reads `size`
 * characters; one outside the alphabet, or more than 1683 characters (the
 * form of a 1232-byte Solana transaction, the longest value decoded), is
 * TVWC_ERROR_INVALID_INPUT. An empty text and no bytes are each other's form. */
TVWC_API int32_t tvwc_base58_encode(const uint8_t* data, size_t size, char** text_out, TvwcStatus* status);
TVWC_API int32_t tvwc_base58_decode(const char* text, size_t size, TvwcData* bytes_out, TvwcStatus* status);

#ifdef __cplusplus
}
#endif
