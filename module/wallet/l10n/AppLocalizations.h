#pragma once
// The wallet's message catalogue: one message per key msg00001..msg06497, a
// text or a function of up to six texts (code that calls them by name includes
// "wallet/l10n/AppLocalizationsMessages.h", where they are defined). A language class only names its
// table; it keeps no fields, so a new object per lookup costs nothing. A key
// that a language has no text for answers with the English text.
#include "wallet/l10n/Locale.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <span>

namespace wallet_l10n {
struct MessageTable;
} // namespace wallet_l10n

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // Message `key` with its texts in the row's order; missing texts read as
    // empty, extra ones are not used. Keys outside the catalogue give "".
    QString message(int key, std::span<const QStringView> args = {}) const;
    // How many texts message `key` takes (0 to 6).
    static int arity(int key);

#include "wallet/l10n/AppLocalizationsMembers.inc"

protected:
    AppLocalizations() = default;
    virtual const wallet_l10n::MessageTable& table() const = 0;
};

namespace wallet_l10n {
enum class Language { en, zh, ja, ko, th, vi };
const MessageTable& tableOf(Language language);
} // namespace wallet_l10n

// One class per language; each only names its table.
template <wallet_l10n::Language L> class AppLocalizationsIn final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override { return wallet_l10n::tableOf(L); }
};

using AppLocalizationsEn = AppLocalizationsIn<wallet_l10n::Language::en>;
using AppLocalizationsZh = AppLocalizationsIn<wallet_l10n::Language::zh>;
using AppLocalizationsJa = AppLocalizationsIn<wallet_l10n::Language::ja>;
using AppLocalizationsKo = AppLocalizationsIn<wallet_l10n::Language::ko>;
using AppLocalizationsTh = AppLocalizationsIn<wallet_l10n::Language::th>;
using AppLocalizationsVi = AppLocalizationsIn<wallet_l10n::Language::vi>;

// A new catalogue object for the locale's language (region and script do not
// count); throws WalletCoreError naming the locale for any language other
// than en, ja, ko, th, vi and zh.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const Locale& locale);
