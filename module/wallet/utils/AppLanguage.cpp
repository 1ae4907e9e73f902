#include "wallet/utils/AppLanguage.h"

#include "wallet/utils/languages_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace LanguageUtil {
namespace {

struct Tables {
    QList<LanguageData> languages;
    QStringList offered;
    QList<CurrencyEntry> currencies;
};

const Tables& tables()
{
    static const Tables t = [] {
        Tables out;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray(kLanguagesJson)).object();
        for (const QJsonValue& v : root.value(QStringLiteral("languages")).toArray()) {
            const QJsonObject o = v.toObject();
            out.languages << LanguageData{o.value(QStringLiteral("language")).toString(), o.value(QStringLiteral("key")).toString(),
                                          o.value(QStringLiteral("displayName")).toString(), o.value(QStringLiteral("locale")).toString(),
                                          o.value(QStringLiteral("decimal")).toString(), o.value(QStringLiteral("grouping")).toString(),
                                          o.value(QStringLiteral("code")).toString()};
        }
        for (const QJsonValue& v : root.value(QStringLiteral("offered")).toArray())
            out.offered << v.toString();
        for (const QJsonValue& v : root.value(QStringLiteral("currencies")).toArray())
            out.currencies << CurrencyEntry{v.toObject().value(QStringLiteral("code")).toString(), v.toObject().value(QStringLiteral("displayName")).toString()};
        return out;
    }();
    return t;
}

} // namespace

const QList<LanguageData>& table()
{
    return tables().languages;
}

std::optional<LanguageData> row(const QString& language)
{
    for (const LanguageData& d : table())
        if (d.language == language)
            return d;
    return std::nullopt;
}

QString getLanguageFromString(const QString& key)
{
    for (const LanguageData& d : table())
        if (d.key == key)
            return d.language;
    return QStringLiteral("en");
}

QString getLanguageKey(const QString& language)
{
    const auto r = row(language);
    return r ? r->key : QStringLiteral("zh_CN");
}

QString getLanguageDisplayName(const QString& language)
{
    const auto r = row(language);
    return r ? r->displayName : row(QStringLiteral("zh"))->displayName;
}

QString getLanguageLocale(const QString& language)
{
    const auto r = row(language);
    return r ? r->locale : QStringLiteral("zh_CN");
}

QStringList geSupportLang()
{
    return tables().offered;
}

QString baseLanguage(const QString& language)
{
    const QString key = getLanguageKey(language);
    for (const char* base : {"zh", "en", "ja", "ko", "vi", "th"})
        if (key.startsWith(QLatin1String(base)))
            return QString::fromLatin1(base);
    return language;
}

QList<CurrencyEntry> fallbackCurrencies()
{
    return tables().currencies;
}

} // namespace LanguageUtil
