#include "walletcore/Mnemonic.h"

#include "walletcore/Hash.h"
#include "walletcore/WalletCoreError.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <sodium.h>

namespace tolvana::walletcore {

namespace generated {
extern const std::array<std::string_view, 2048> kMnemonicWords;
}

namespace {

int indexOf(std::string_view word)
{
    // The list is sorted, which the tests check.
    const auto& words = generated::kMnemonicWords;
    auto it = std::lower_bound(words.begin(), words.end(), word);
    if (it == words.end() || *it != word)
        return -1;
    return static_cast<int>(it - words.begin());
}

std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The seed of a passphrase is that of its compatibility decomposition (NFKD),
// so that "café" typed either way, or "ﬁ" for "fi", opens the same wallet in
// every wallet of this standard. Text that is not UTF-8 has no such form.
std::string normalizedPassphrase(std::string_view passphrase)
{
    if (std::all_of(passphrase.begin(), passphrase.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(passphrase);
    // A leading U+FEFF is part of the passphrase, not a byte-order mark to drop.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(QByteArrayView(passphrase.data(), static_cast<qsizetype>(passphrase.size())));
    if (decoder.hasError()) {
        wipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
        throw WalletCoreError(ErrorCode::InvalidInput, "the passphrase is not UTF-8 text");
    }
    QString normalized = text.normalized(QString::NormalizationForm_KD);
    QByteArray utf8 = normalized.toUtf8();
    std::string out(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    wipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    wipe(normalized.data(), static_cast<std::size_t>(normalized.size()) * sizeof(QChar));
    wipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return out;
}

[[noreturn]] void fail(const std::string& why)
{
    throw WalletCoreError(ErrorCode::InvalidMnemonic, "invalid mnemonic: " + why);
}

} // namespace

std::string_view Mnemonic::word(std::size_t index)
{
    return generated::kMnemonicWords.at(index);
}

bool Mnemonic::isWord(std::string_view word)
{
    return indexOf(word) >= 0;
}

std::vector<std::string_view> Mnemonic::suggest(std::string_view prefix)
{
    std::vector<std::string_view> out;
    if (prefix.empty())
        return out;
    for (auto w : generated::kMnemonicWords)
        if (w.substr(0, prefix.size()) == prefix)
            out.push_back(w);
    return out;
}

std::string Mnemonic::fromEntropy(const std::uint8_t* entropy, std::size_t size)
{
    if (size < 16 || size > 32 || size % 4 != 0)
        throw WalletCoreError(
            ErrorCode::InvalidInput, "entropy must be 16, 20, 24, 28 or 32 bytes, got " + std::to_string(size));
    const Bytes checksum = hash::sha256(entropy, size);
    SecretBytes bits(size + 1);
    std::copy(entropy, entropy + size, bits.data());
    bits[size] = checksum[0];
    const std::size_t wordCount = size * 8 * 33 / 32 / 11;
    std::string out;
    for (std::size_t w = 0; w < wordCount; ++w) {
        unsigned index = 0;
        for (std::size_t b = 0; b < 11; ++b) {
            const std::size_t bit = w * 11 + b;
            index = index << 1 | ((bits[bit / 8] >> (7 - bit % 8)) & 1);
        }
        if (w)
            out.push_back(' ');
        out.append(generated::kMnemonicWords[index]);
    }
    return out;
}

SecretBytes Mnemonic::toEntropy(std::string_view mnemonic)
{
    const auto words = splitWords(mnemonic);
    const std::size_t count = words.size();
    if (count < 12 || count > 24 || count % 3 != 0)
        fail("expected 12, 15, 18, 21 or 24 words, got " + std::to_string(count));
    const std::size_t totalBits = count * 11;
    SecretBytes bits((totalBits + 7) / 8);
    for (std::size_t w = 0; w < count; ++w) {
        const int index = indexOf(words[w]);
        if (index < 0)
            fail("word " + std::to_string(w + 1) + " is not in the word list");
        for (std::size_t b = 0; b < 11; ++b)
            if ((index >> (10 - b)) & 1) {
                const std::size_t bit = w * 11 + b;
                bits[bit / 8] |= static_cast<std::uint8_t>(1u << (7 - bit % 8));
            }
    }
    const std::size_t entropyBytes = totalBits * 32 / 33 / 8;
    const std::size_t checksumBits = totalBits - entropyBytes * 8;
    SecretBytes entropy(bits.data(), entropyBytes);
    const Bytes hashBytes = hash::sha256(entropy.data(), entropy.size());
    const unsigned mask = (0xffu << (8 - checksumBits)) & 0xffu;
    if ((bits[entropyBytes] & mask) != (hashBytes[0] & mask))
        fail("checksum mismatch");
    return entropy;
}

bool Mnemonic::isValid(std::string_view mnemonic)
{
    try {
        toEntropy(mnemonic);
        return true;
    } catch (const WalletCoreError&) {
        return false;
    }
}

SecretBytes Mnemonic::toSeed(std::string_view mnemonic, std::string_view passphrase)
{
    toEntropy(mnemonic);
    std::string salt = "mnemonic";
    std::string normalized = normalizedPassphrase(passphrase);
    salt.append(normalized);
    wipe(normalized);
    SecretBytes seed = hash::pbkdf2HmacSha512(mnemonic, salt, 2048, 64);
    wipe(salt);
    return seed;
}

std::string Mnemonic::generate(int strengthBits, const RandomSource& random)
{
    if (strengthBits < 128 || strengthBits > 256 || strengthBits % 32 != 0)
        throw WalletCoreError(ErrorCode::InvalidInput, "strength must be 128, 160, 192, 224 or 256 bits");
    SecretBytes entropy(static_cast<std::size_t>(strengthBits / 8));
    if (random)
        random(entropy.data(), entropy.size());
    else
        randombytes_buf(entropy.data(), entropy.size());
    return fromEntropy(entropy);
}

} // namespace tolvana::walletcore
