#pragma once

#include "walletcore/Bytes.h"

#include <functional>
#include <string>
#include <string_view>

namespace tolvana::walletcore {

// BIP-39 with the English word list. Errors are WalletCoreError
// InvalidMnemonic and never quote the words, which are secret.
class Mnemonic {
public:
    static constexpr std::size_t kWordCount = 2048;
    static std::string_view word(std::size_t index);
    static bool isWord(std::string_view word);
    // Words of the list that start with the prefix, in list order.
    static std::vector<std::string_view> suggest(std::string_view prefix);

    // 16, 20, 24, 28 or 32 bytes of entropy to 12..24 words.
    static std::string fromEntropy(const std::uint8_t* entropy, std::size_t size);
    static std::string fromEntropy(const SecretBytes& entropy) { return fromEntropy(entropy.data(), entropy.size()); }
    // Words separated by single spaces; checks the words and the checksum.
    static SecretBytes toEntropy(std::string_view mnemonic);
    static bool isValid(std::string_view mnemonic);
    // PBKDF2-HMAC-SHA512, 2048 rounds, salt "mnemonic" + NFKD(passphrase).
    // The mnemonic is checked first. A passphrase that is not UTF-8 is
    // refused (InvalidInput).
    static SecretBytes toSeed(std::string_view mnemonic, std::string_view passphrase = {});

    using RandomSource = std::function<void(std::uint8_t* out, std::size_t size)>;
    // strengthBits: 128, 160, 192, 224 or 256. The default source is the
    // system's secure random generator; tests may hand in their own.
    static std::string generate(int strengthBits, const RandomSource& random = {});
};

} // namespace tolvana::walletcore
