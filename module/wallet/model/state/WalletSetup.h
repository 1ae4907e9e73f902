#pragma once
// The create and import flows' state: the mnemonic being created or backed
// up, the create screen's step, the words picked to confirm it, and the
// chains the import page offers. Its text form never shows the mnemonic or
// the password.
#include "wallet/model/ChainBean.h"
#include "wallet/service/TypeChain.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <variant>

enum class WalletCreateSteps { pwd, repwd, tip, display, confirm };
enum class WalletSetupMethod { create };

struct WalletSetup {
    std::optional<QString> mnemonic;
    int showTip = 0;
    WalletCreateSteps step = WalletCreateSteps::pwd;
    WalletSetupMethod method = WalletSetupMethod::create;
    bool loading = false;
    int chainId = -1;
    bool isError = false;
    std::optional<QString> pwd;
    std::optional<TypeChain> typeChain;
    QStringList checkMnemonic;
    QStringList suffleMnemonic;
    QList<std::shared_ptr<ChainBean>> chainList;

    bool operator==(const WalletSetup& other) const = default;
    QString toString() const;
};

struct WalletSetupInit { };
struct WalletSetupStarted { };
struct WalletLoading { };
struct WalletSetupInitChainList {
    QList<std::shared_ptr<ChainBean>> list;
};
struct WalletSetupChangeStep {
    WalletCreateSteps step;
};
struct WalletSetupCommitNamePWD {
    QString pwd;
};
struct WalletSetupChangeTypeChain {
    TypeChain typeChain;
};
struct WalletSetupConfirmMnemonic {
    QString mnemonic;
};
struct WalletSetupAddError { };
struct WalletShuffleWord {
    QStringList words;
};
struct WalletShuffleRemoveWord {
    bool isError = false;
    QString word;
};
struct WalletShuffleAddWord {
    bool isError = false;
    QString word;
};
using WalletSetupAction = std::variant<WalletSetupInit, WalletSetupStarted, WalletLoading, WalletSetupInitChainList,
    WalletSetupChangeStep, WalletSetupCommitNamePWD, WalletSetupChangeTypeChain, WalletSetupConfirmMnemonic,
    WalletSetupAddError, WalletShuffleWord, WalletShuffleRemoveWord, WalletShuffleAddWord>;

WalletSetup reducer(const WalletSetup& state, const WalletSetupAction& action);
