#pragma once
// The loader of the wallet's message catalogue that the wallet root hands the
// UI layer: it supports the six wallet languages whatever the region, loads
// without normalising, and never asks to be reloaded.
#include "wallet/l10n/AppLocalizations.h"
#include "wallet/l10n/LocalizationsRegistry.h"

namespace wallet_l10n::detail {

class AppLocalizationsDelegate final : public LocalizationsDelegate<AppLocalizations> {
public:
    bool isSupported(const Locale& locale) const override;
    QFuture<std::shared_ptr<AppLocalizations>> load(const Locale& locale) const override;
    bool shouldReload(const LocalizationsDelegateBase&) const override { return false; }
};

} // namespace wallet_l10n::detail
