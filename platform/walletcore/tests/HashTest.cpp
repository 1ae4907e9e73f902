#include "walletcore/Hash.h"

#include "TestVectors.h"

#include <gtest/gtest.h>

using namespace tolvana::walletcore;
using namespace wctest;

TEST(Hash, Keccak256KnownInputs)
{
    // Ethereum's Keccak-256 of well-known inputs (empty text and "abc" are
    // the values every Ethereum client tests; the fox sentence is the Keccak
    // team's example).
    struct Case {
        std::string input, digest;
    } cases[] = {
        { "", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470" },
        { "abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45" },
        { "The quick brown fox jumps over the lazy dog",
            "4d741b6f1eb29cb2a9b9911c82f56fa8d73b04959d3d9d222895df6c0b28aa15" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(hash::keccak256(std::string_view(c.input))), c.digest) << c.input;
    // The ERC-20 transfer selector is the first four bytes of the signature's hash.
    EXPECT_EQ(hex(hash::keccak256(std::string_view("transfer(address,uint256)"))).substr(0, 8), "a9059cbb");
    // Around the 136-byte block: the padding fits in the last byte (135), needs a
    // block of its own (136), or follows a second block (200). Computed with an
    // independent reference implementation of the sponge.
    struct Block {
        std::size_t length;
        std::string digest;
    } blocks[] = {
        { 135, "34367dc248bbd832f4e3e69dfaac2f92638bd0bbd18f2912ba4ef454919cf446" },
        { 136, "a6c4d403279fe3e0af03729caada8374b5ca54d8065329a3ebcaeb4b60aa386e" },
        { 200, "96ea54061def936c4be90b518992fdc6f12f535068a256229aca54267b4d084d" },
    };
    for (const auto& b : blocks)
        EXPECT_EQ(hex(hash::keccak256(std::string(b.length, 'a'))), b.digest) << b.length;
}

TEST(Hash, SpongeAcrossTheRateBoundary)
{
    // SHA3-256 runs through the same sponge as Keccak-256; these lengths of
    // 0xa3 bytes sit around the 136-byte rate (200 bytes is the NIST
    // example message; the others are from Python's hashlib).
    struct Case {
        std::size_t length;
        std::string digest;
    } cases[] = {
        { 0, "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a" },
        { 135, "d51927265ca4bf0cc8b4453387700918c03f8894e395ad437d4573f3be4d2c34" },
        { 136, "0adf6bfb359ae40019b67d8c49c361574b70242a6b752de6f9e0d426ca177f7a" },
        { 137, "e2fa06eaa22fe60106af67d5f6ea093fe58f07d2dcfb06d51057953f114849a7" },
        { 200, "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787" },
    };
    for (const auto& c : cases) {
        const Bytes input(c.length, 0xa3);
        EXPECT_EQ(hex(hash::sha3_256(input.data(), input.size())), c.digest) << c.length;
    }
}

TEST(Hash, Ripemd160AndBlake2b)
{
    // RIPEMD-160 vectors of its authors; BLAKE2b-256 of "abc" from RFC 7693's
    // reference implementation.
    EXPECT_EQ(hex(hash::ripemd160(ascii(""))), "9c1185a5c5e9fc54612808977ee8f548b2258d31");
    EXPECT_EQ(hex(hash::ripemd160(ascii("abc"))), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
    EXPECT_EQ(hex(hash::ripemd160(ascii("message digest"))), "5d0689ef49d2fae572b881b123a85ffa21595f36");
    EXPECT_EQ(hex(hash::blake2b256(ascii("abc"))), "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
}
