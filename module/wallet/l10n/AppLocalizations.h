#pragma once
// The wallet's message catalogue: one message per key msg00001..msg06495, a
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
}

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

class AppLocalizationsEn final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override;
};

class AppLocalizationsZh final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override;
};

class AppLocalizationsJa final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override;
};

class AppLocalizationsKo final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override;
};

class AppLocalizationsTh final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override;
};

class AppLocalizationsVi final : public AppLocalizations {
protected:
    const wallet_l10n::MessageTable& table() const override;
};

// A new catalogue object for the locale's language (region and script do not
// count); throws WalletCoreError naming the locale for any language other
// than en, ja, ko, th, vi and zh.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const Locale& locale);
