#include "wallet/utils/AppLanguage.h"

#include "wallet/utils/languages_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iterator>
#include <optional>

namespace {

// In the enumeration's order.
constexpr const char* kNames[]
    = { "zh", "zhHK", "en", "ko", "ja", "ar", "fr", "es", "ru", "de", "pt", "hi", "vi", "tl", "th", "id", "tr", "it" };
constexpr int kLanguageCount = int(std::size(kNames));

struct Tables {
    LanguageData languages[kLanguageCount];
    QList<AppLanguage> offered;
    QList<CurrencyEntry> currencies;
};

std::optional<AppLanguage> byName(const QString& name)
{
    for (int i = 0; i < kLanguageCount; ++i)
        if (name == QLatin1String(kNames[i]))
            return AppLanguage(i);
    return std::nullopt;
}

const Tables& tables()
{
    static const Tables t = [] {
        Tables out;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray(kLanguagesJson)).object();
        for (const QJsonValue& v : root.value(QStringLiteral("languages")).toArray()) {
            const QJsonObject o = v.toObject();
            const std::optional<AppLanguage> language = byName(o.value(QStringLiteral("language")).toString());
            if (!language)
                continue;
            out.languages[int(*language)] = LanguageData { o.value(QStringLiteral("key")).toString(),
                o.value(QStringLiteral("displayName")).toString(), o.value(QStringLiteral("locale")).toString(),
                o.value(QStringLiteral("decimal")).toString(), o.value(QStringLiteral("grouping")).toString(),
                o.value(QStringLiteral("code")).toString() };
        }
        for (const QJsonValue& v : root.value(QStringLiteral("offered")).toArray())
            if (const std::optional<AppLanguage> language = byName(v.toString()))
                out.offered << *language;
        for (const QJsonValue& v : root.value(QStringLiteral("currencies")).toArray())
            out.currencies << CurrencyEntry { v.toObject().value(QStringLiteral("code")).toString(),
                v.toObject().value(QStringLiteral("displayName")).toString() };
        return out;
    }();
    return t;
}

} // namespace

QString toString(AppLanguage language)
{
    return QStringLiteral("AppLanguage.") + QLatin1String(kNames[int(language)]);
}

namespace LanguageUtil {

const LanguageData& row(AppLanguage language)
{
    return tables().languages[int(language)];
}

AppLanguage getLanguageFromString(const QString& key)
{
    for (int i = 0; i < kLanguageCount; ++i)
        if (tables().languages[i].key == key)
            return AppLanguage(i);
    return AppLanguage::en;
}

QString getLanguageKey(AppLanguage language)
{
    return row(language).key;
}

QString getLanguageDisplayName(AppLanguage language)
{
    return row(language).displayName;
}

QString getLanguageLocale(AppLanguage language)
{
    return row(language).locale;
}

QList<AppLanguage> geSupportLang()
{
    return tables().offered;
}

AppLanguage baseLanguage(AppLanguage language)
{
    const QString key = getLanguageKey(language);
    for (AppLanguage base :
        { AppLanguage::zh, AppLanguage::en, AppLanguage::ja, AppLanguage::ko, AppLanguage::vi, AppLanguage::th })
        if (key.startsWith(QLatin1String(kNames[int(base)])))
            return base;
    return language;
}

QList<CurrencyEntry> fallbackCurrencies()
{
    return tables().currencies;
}

} // namespace LanguageUtil
