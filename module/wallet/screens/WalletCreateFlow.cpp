#include "WalletCreateFlow.h"

QString WalletCreateFlow::title(WalletCreateSteps step, Mode mode)
{
    if (step == WalletCreateSteps::confirm || mode == Mode::backup)
        // text-check: allow (the wallet catalogue's source key)
        return QStringLiteral("备份助记词");
    // text-check: allow (the wallet catalogue's source key)
    return QStringLiteral("创建钱包");
}

std::optional<WalletCreateSteps> WalletCreateFlow::backTarget(WalletCreateSteps step, Mode mode, bool needPwd)
{
    switch (step) {
    case WalletCreateSteps::pwd:
        return std::nullopt;
    case WalletCreateSteps::repwd:
        return WalletCreateSteps::pwd;
    case WalletCreateSteps::tip:
        return needPwd ? std::optional(WalletCreateSteps::repwd) : std::nullopt;
    case WalletCreateSteps::display:
        return mode == Mode::create ? std::optional(WalletCreateSteps::tip) : std::nullopt;
    case WalletCreateSteps::confirm:
        return WalletCreateSteps::display;
    }
    return std::nullopt;
}

bool WalletCreateFlow::canConfirm(const WalletSetup& state)
{
    return state.checkMnemonic.size() == 3 && !state.isError && !state.loading;
}

bool WalletCreateFlow::canPick(const WalletSetup& state, const QString& word)
{
    return state.checkMnemonic.size() < 3 && !state.checkMnemonic.contains(word);
}
