#include "wallet/l10n/AppLocalizationsDelegate.h"

#include "wallet/l10n/WalletL10n.h"

namespace wallet_l10n::detail {

bool AppLocalizationsDelegate::isSupported(const Locale& locale) const
{
    const QString language = Locale::canonicalLanguage(locale.languageCode);
    for (const Locale& s : WalletL10n::supportedLocales())
        if (s.languageCode == language)
            return true;
    return false;
}

QFuture<std::shared_ptr<AppLocalizations>> AppLocalizationsDelegate::load(const Locale& locale) const
{
    return QtFuture::makeReadyFuture(std::shared_ptr<AppLocalizations>(lookupAppLocalizations(locale)));
}

} // namespace wallet_l10n::detail
