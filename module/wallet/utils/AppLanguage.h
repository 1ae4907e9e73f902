#pragma once
// The wallet's language table and the language utilities around it. The
// table is read once from its data file (a constant); every language has a
// row. The current wallet language is per engine (WalletLocale keeps it).
#include <QList>
#include <QString>

// The wallet's own language setting, apart from the rest of the application.
enum class AppLanguage { zh, zhHK, en, ko, ja, ar, fr, es, ru, de, pt, hi, vi, tl, th, id, tr, it };

// "AppLanguage." and the value's name, e.g. "AppLanguage.zhHK".
QString toString(AppLanguage language);

struct LanguageData {
    QString key; // the stored text: "zh_CN", "zh_HK", "en", ...
    QString displayName; // in the language itself
    QString locale; // "zh_CN", "en", "ar_AE", ...
    QString decimalSeparator;
    QString groupingSeparator;
    QString isoCode;
};

struct CurrencyEntry {
    QString code;
    QString displayName;
    bool operator==(const CurrencyEntry&) const = default;
};

namespace LanguageUtil {
const LanguageData& row(AppLanguage language);
// The language whose key equals the text exactly; English when none does.
AppLanguage getLanguageFromString(const QString& key);
QString getLanguageKey(AppLanguage language);
QString getLanguageDisplayName(AppLanguage language);
QString getLanguageLocale(AppLanguage language);
// A new list of the offered languages in picker order: zh, en, ja, ko, vi, th.
QList<AppLanguage> geSupportLang();
// A language whose key begins with one of the catalogue languages counts as
// that language (zhHK reads as zh); any other stays itself.
AppLanguage baseLanguage(AppLanguage language);
// The fixed fiat units offered when no currency table is synchronised.
QList<CurrencyEntry> fallbackCurrencies();
} // namespace LanguageUtil
