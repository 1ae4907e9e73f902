#pragma once
// The wallet's language table and the language utilities around it. The
// table is read once from its data file (a constant). The current wallet
// language is per engine (WalletPreferences keeps it).
#include <QList>
#include <QString>
#include <optional>

struct LanguageData {
    QString language;    // "zh", "zhHK", "en", ...
    QString key;         // the stored text: "zh_CN", "zh_HK", "en", ...
    QString displayName;
    QString locale;      // "zh_CN", "en", "ar_AE", ...
    QString decimalSeparator;
    QString groupingSeparator;
    QString code;        // ISO 639
};

struct CurrencyEntry {
    QString code;
    QString displayName;
    bool operator==(const CurrencyEntry&) const = default;
};

namespace LanguageUtil {
const QList<LanguageData>& table();
// The row of a language ("zh", "en", ...), none when not in the table.
std::optional<LanguageData> row(const QString& language);
// The language whose key equals the text; English when none does.
QString getLanguageFromString(const QString& key);
QString getLanguageKey(const QString& language);
// The name shown for the language, in the language itself.
QString getLanguageDisplayName(const QString& language);
// The table's locale; "zh_CN" when the table has none.
QString getLanguageLocale(const QString& language);
// The offered languages in picker order: zh, en, ja, ko, vi, th.
QStringList geSupportLang();
// The languages whose keys begin with a base language count as that base.
QString baseLanguage(const QString& language);
// The fixed fiat units offered when no currency table is synchronised.
QList<CurrencyEntry> fallbackCurrencies();
} // namespace LanguageUtil
