#include "walletcore/DerivationPath.h"

#include "walletcore/WalletCoreError.h"

namespace tolvana::walletcore {

DerivationPath::DerivationPath(std::string_view text)
{
    const std::string original(text);
    auto fail = [&original](const std::string& why) {
        throw WalletCoreError(ErrorCode::InvalidPath, "invalid derivation path \"" + original + "\": " + why);
    };
    if (text.empty() || text[0] != 'm')
        fail("must start with m");
    text.remove_prefix(1);
    while (!text.empty()) {
        if (text[0] != '/')
            fail("levels must be separated by /");
        text.remove_prefix(1);
        std::size_t end = text.find('/');
        std::string_view level = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        bool hardened = false;
        if (!level.empty() && (level.back() == '\'' || level.back() == 'h' || level.back() == 'H')) {
            hardened = true;
            level.remove_suffix(1);
        }
        if (level.empty() || level.size() > 10)
            fail("bad level");
        std::uint64_t value = 0;
        for (char c : level) {
            if (c < '0' || c > '9')
                fail("bad level");
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (value >= kHardened)
            fail("level out of range");
        m_indices.push_back(static_cast<std::uint32_t>(value) | (hardened ? kHardened : 0));
    }
}

DerivationPath DerivationPath::bip44(
    std::uint32_t purpose, std::uint32_t coin, std::uint32_t account, std::uint32_t change, std::uint32_t index)
{
    DerivationPath path;
    path.m_indices = { purpose | kHardened, coin | kHardened, account | kHardened, change, index };
    return path;
}

bool DerivationPath::allHardened() const
{
    for (auto i : m_indices)
        if (!(i & kHardened))
            return false;
    return true;
}

std::string DerivationPath::text() const
{
    std::string out = "m";
    for (auto i : m_indices) {
        out += '/' + std::to_string(i & ~kHardened);
        if (i & kHardened)
            out += '\'';
    }
    return out;
}

} // namespace tolvana::walletcore
