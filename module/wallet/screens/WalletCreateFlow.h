#pragma once
// The create and back-up page's decisions over the setup state: the bar's
// title, where its back button goes, and when the words of the check may be
// tapped and confirmed. A plain class: the page draws what it answers.
#include "wallet/model/state/WalletSetup.h"

#include <QString>
#include <optional>

struct WalletCreateFlow {
    enum class Mode { create, backup };

    // The Chinese source text of the bar's title.
    static QString title(WalletCreateSteps step, Mode mode);
    // The step the bar's back button goes to; none closes the page.
    static std::optional<WalletCreateSteps> backTarget(WalletCreateSteps step, Mode mode, bool needPwd);
    // Exactly three words picked, none out of order, nothing running.
    static bool canConfirm(const WalletSetup& state);
    // A pool word answers a tap while it is not picked and a slot is free.
    static bool canPick(const WalletSetup& state, const QString& word);
};
