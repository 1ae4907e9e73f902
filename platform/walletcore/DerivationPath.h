#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvana::walletcore {

// A BIP-32 path text such as "m/44'/60'/0'/0/0". A level is hardened when it
// ends in ', h or H. Throws WalletCoreError InvalidPath.
class DerivationPath {
public:
    static constexpr std::uint32_t kHardened = 0x80000000u;

    DerivationPath() = default;
    explicit DerivationPath(std::string_view text);
    static DerivationPath bip44(
        std::uint32_t purpose, std::uint32_t coin, std::uint32_t account, std::uint32_t change, std::uint32_t index);

    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    bool allHardened() const;
    std::string text() const;

private:
    std::vector<std::uint32_t> m_indices;
};

} // namespace tolvana::walletcore
