#include "wallet/l10n/AppLocalizations.h"

#include "shell/Catalogue.h"
#include "wallet/core/WalletCoreError.h"

using shell::catalogue::Language;

int AppLocalizations::entryOf(int key)
{
    return key < 1 || key > kMessageCount ? -1 : kFirstCatalogueEntry + key - 1;
}

QString AppLocalizations::message(int key, std::span<const QStringView> args) const
{
    const int entry = entryOf(key);
    if (entry < 0)
        return {};
    return shell::catalogue::text(entry, shell::catalogue::has(entry, language()) ? language() : Language::en, args);
}

int AppLocalizations::arity(int key)
{
    return shell::catalogue::arity(entryOf(key));
}

namespace {

template <Language L> std::unique_ptr<AppLocalizations> make()
{
    return std::make_unique<AppLocalizationsIn<L>>();
}

template <Language L> const AppLocalizations& shared()
{
    static const AppLocalizationsIn<L> localizations;
    return localizations;
}

// In the order the languages are compared.
struct Maker {
    const char16_t* code;
    std::unique_ptr<AppLocalizations> (*make)();
    const AppLocalizations& (*shared)();
};
constexpr Maker kMakers[] = { { u"en", &make<Language::en>, &shared<Language::en> },
    { u"ja", &make<Language::ja>, &shared<Language::ja> }, { u"ko", &make<Language::ko>, &shared<Language::ko> },
    { u"th", &make<Language::th>, &shared<Language::th> }, { u"vi", &make<Language::vi>, &shared<Language::vi> },
    { u"zh", &make<Language::zh>, &shared<Language::zh> } };

const Maker& makerOf(const Locale& locale)
{
    const QString language = Locale::canonicalLanguage(locale.languageCode);
    for (const Maker& m : kMakers)
        if (language == QStringView(m.code))
            return m;
    throw WalletCoreError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".").arg(locale.toString()));
}

} // namespace

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const Locale& locale)
{
    return makerOf(locale).make();
}

const AppLocalizations& sharedAppLocalizations(const Locale& locale)
{
    return makerOf(locale).shared();
}
