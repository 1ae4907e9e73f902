#include "WalletSetup.h"

#include "StateText.h"

QString WalletSetup::toString() const
{
    static const char* const steps[] = { "pwd", "repwd", "tip", "display", "confirm" };
    StateText text(QStringLiteral("WalletSetup"));
    text.hidden(QStringLiteral("mnemonic"), mnemonic.has_value());
    text.add(QStringLiteral("showTip"), showTip);
    text.add(QStringLiteral("step"), steps[int(step)]);
    text.add(QStringLiteral("method"), "create");
    text.add(QStringLiteral("loading"), loading);
    text.add(QStringLiteral("chainId"), chainId);
    text.add(QStringLiteral("isError"), isError);
    text.hidden(QStringLiteral("pwd"), pwd.has_value());
    if (typeChain)
        text.add(QStringLiteral("typeChain"), typeChain->name);
    // The picked and offered words are the mnemonic's own.
    text.add(QStringLiteral("checkMnemonic"), QStringLiteral("[%1 words]").arg(checkMnemonic.size()));
    text.add(QStringLiteral("suffleMnemonic"), QStringLiteral("[%1 words]").arg(suffleMnemonic.size()));
    text.addList(QStringLiteral("chainList"), chainList);
    return text.done();
}

WalletSetup reducer(const WalletSetup& state, const WalletSetupAction& action)
{
    WalletSetup next = state;
    std::visit(
        [&next](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, WalletSetupInit>) {
                next = WalletSetup();
            } else if constexpr (std::is_same_v<A, WalletSetupStarted> || std::is_same_v<A, WalletLoading>) {
                next.loading = true;
            } else if constexpr (std::is_same_v<A, WalletSetupInitChainList>) {
                next.chainList = a.list;
            } else if constexpr (std::is_same_v<A, WalletSetupChangeStep>) {
                next.step = a.step;
                if (a.step == WalletCreateSteps::display)
                    ++next.showTip;
                next.loading = false;
                next.isError = false;
            } else if constexpr (std::is_same_v<A, WalletSetupCommitNamePWD>) {
                next.pwd = a.pwd;
            } else if constexpr (std::is_same_v<A, WalletSetupChangeTypeChain>) {
                next.typeChain = a.typeChain;
            } else if constexpr (std::is_same_v<A, WalletSetupConfirmMnemonic>) {
                next.mnemonic = a.mnemonic;
            } else if constexpr (std::is_same_v<A, WalletSetupAddError>) {
                next.loading = false;
                next.isError = false;
            } else if constexpr (std::is_same_v<A, WalletShuffleWord>) {
                next.checkMnemonic.clear();
                next.suffleMnemonic = a.words;
            } else if constexpr (std::is_same_v<A, WalletShuffleRemoveWord>) {
                next.isError = a.isError;
                next.checkMnemonic << a.word;
            } else if constexpr (std::is_same_v<A, WalletShuffleAddWord>) {
                next.isError = a.isError;
                next.checkMnemonic.removeOne(a.word);
            }
        },
        action);
    return next;
}
