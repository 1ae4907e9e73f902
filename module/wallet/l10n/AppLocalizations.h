#pragma once
// The wallet's message catalogue: one message per key msg00001..msg06497, a
// text or a function of up to six texts (code that calls them by name includes
// "wallet/l10n/AppLocalizationsMessages.h", where they are defined). The texts
// are the "wallet." group of the module's text catalogue (shell/Catalogue.h),
// message k its k-th entry. A language class only names its language; it keeps
// no fields, so a new object per lookup costs nothing. A key that a language
// has no text for answers with the English text.
#include "shell/Catalogue.h"
#include "wallet/l10n/Locale.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <span>

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // Message `key` with its texts in the row's order; missing texts read as
    // empty, extra ones are not used. Keys outside the catalogue give "".
    QString message(int key, std::span<const QStringView> args = {}) const;
    // How many texts message `key` takes (0 to 6).
    static int arity(int key);

#include "wallet/l10n/AppLocalizationsMembers.inc"

    // The catalogue entry of message `key`; -1 outside 1..kMessageCount.
    static int entryOf(int key);

protected:
    AppLocalizations() = default;
    virtual shell::catalogue::Language language() const = 0;
};

// One class per language; each only names its language.
template <shell::catalogue::Language L> class AppLocalizationsIn final : public AppLocalizations {
protected:
    shell::catalogue::Language language() const override { return L; }
};

using AppLocalizationsEn = AppLocalizationsIn<shell::catalogue::Language::en>;
using AppLocalizationsZh = AppLocalizationsIn<shell::catalogue::Language::zh>;
using AppLocalizationsJa = AppLocalizationsIn<shell::catalogue::Language::ja>;
using AppLocalizationsKo = AppLocalizationsIn<shell::catalogue::Language::ko>;
using AppLocalizationsTh = AppLocalizationsIn<shell::catalogue::Language::th>;
using AppLocalizationsVi = AppLocalizationsIn<shell::catalogue::Language::vi>;

// A new catalogue object for the locale's language (region and script do not
// count); throws WalletCoreError naming the locale for any language other
// than en, ja, ko, th, vi and zh.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const Locale& locale);
// The same language's catalogue, one object per language for the whole
// process (they hold nothing); the same errors.
const AppLocalizations& sharedAppLocalizations(const Locale& locale);
