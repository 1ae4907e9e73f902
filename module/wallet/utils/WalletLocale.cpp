#include "wallet/utils/WalletLocale.h"

#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/AppLanguage.h"

namespace {

struct LocaleSlot {
    LanguageNotifier notifier;
    std::optional<AppLanguage> language;
};

LocaleSlot& slot()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        throw WalletCoreError(QStringLiteral("wallet language used outside an engine"));
    return engine->singleton<LocaleSlot>("wallet.locale");
}

} // namespace

LanguageNotifier::LanguageNotifier()
    : value_(LanguageUtil::getLanguageLocale(AppLanguage::zh))
{
}

void LanguageNotifier::setValue(const QString& locale)
{
    if (locale == value_)
        return;
    value_ = locale;
    emit changed(locale);
}

namespace WalletLocale {

LanguageNotifier& languageNotifier()
{
    return slot().notifier;
}

AppLanguage getCurrentLanguage()
{
    return LanguageUtil::baseLanguage(slot().language.value_or(AppLanguage::en));
}

void setCurrentLanguage(std::optional<AppLanguage> language)
{
    slot().language = language;
}

QString getCurrentLangString()
{
    return LanguageUtil::getLanguageKey(getCurrentLanguage());
}

QString getCurrentLocale()
{
    return WalletL10n::normalizeLocale(Locale::parse(LanguageUtil::getLanguageLocale(getCurrentLanguage()))).toString();
}

const QString& currentLocaleText()
{
    if (!veneer::EngineContext::current()) {
        static const QString first = LanguageUtil::getLanguageLocale(AppLanguage::zh);
        return first;
    }
    return slot().notifier.value();
}

} // namespace WalletLocale
