#include "AppStrings.h"

#include "LanguageService.h"
#include "ShellContext.h"
#include "veneer/EngineContext.h"

#include <QHash>
#include <iterator>
#include <map>

namespace shell {
namespace {

struct Entry {
    int languages = 2;
    QString zh, en, ja, ko;
};

struct StringRow {
    const char16_t* key;
    int languages;
    const char16_t *zh, *en, *ja, *ko;
};
#include "shell/AppStringTable.inc"

QString textOf(const char16_t* text)
{
    return QString::fromUtf16(text);
}

Entry entryOf(const StringRow& row)
{
    return Entry { row.languages, textOf(row.zh), textOf(row.en), textOf(row.ja), textOf(row.ko) };
}

QStringList namesOf(const char16_t* const* names)
{
    QStringList out;
    for (; *names; ++names)
        out.append(textOf(*names));
    return out;
}

// Built from the generated arrays of app-strings.json: no JSON is read when
// an engine starts.
struct StringTable {
    QHash<QString, Entry> texts;
    QHash<QString, Entry> methods;
    QStringList keys;
    QStringList monthsZh = namesOf(kMonthsZh);
    QStringList monthsEn = namesOf(kMonthsEn);

    StringTable()
    {
        texts.reserve(std::size(kTextRows));
        keys.reserve(std::size(kTextRows));
        for (const StringRow* row = kTextRows; row->key; ++row) {
            const QString key = textOf(row->key);
            texts.insert(key, entryOf(*row));
            keys.append(key);
        }
        for (const StringRow* row = kMethodRows; row->key; ++row)
            methods.insert(textOf(row->key), entryOf(*row));
    }
};

// The table is read-only data, but the module keeps even that per engine;
// a tap (no engine current) reads the same data made once.
const StringTable& table()
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        return engine->singleton<StringTable>("shell.appStrings");
    static const StringTable outsideEngines;
    return outsideEngines;
}

QString choose(const LanguageService& language, const Entry& entry)
{
    if (entry.languages == 2)
        return language.isChinese() ? entry.zh : entry.en;
    // English texts left empty on purpose (a unit word, a sentence's tail)
    // stay empty rather than falling back to another language.
    if (language.isEnglish())
        return entry.en;
    return language.pickText({ { QStringLiteral("zh"), entry.zh }, { QStringLiteral("en"), entry.en },
                                 { QStringLiteral("ja"), entry.ja }, { QStringLiteral("ko"), entry.ko } },
        entry.en);
}

} // namespace

AppStrings::AppStrings(const LanguageService& language)
    : language_(language)
{
}

AppStrings AppStrings::in(const QString& language)
{
    static const std::map<QString, LanguageService> fixed = [] {
        std::map<QString, LanguageService> services;
        for (const QString& code : LanguageService::kSupported)
            services[code].syncLanguage(code);
        return services;
    }();
    return AppStrings(fixed.at(LanguageService::normalizeLanguageCode(language)));
}

AppStrings S(const QWidget* context)
{
    if (veneer::EngineContext* engine = EngineRef::of(context).get())
        return AppStrings(ShellContext::languageService(*engine));
    // Outside every engine nobody can change the language: the default one holds.
    static const LanguageService outsideEngines;
    return AppStrings(outsideEngines);
}

AppStrings S()
{
    return S(nullptr);
}

QString AppStrings::text(const QString& key) const
{
    const auto it = table().texts.constFind(key);
    return it == table().texts.constEnd() ? QString() : choose(language_, *it);
}

bool AppStrings::has(const QString& key) const
{
    return table().texts.contains(key);
}

QStringList AppStrings::keys()
{
    return table().keys;
}

QStringList AppStrings::monthNames() const
{
    return language_.isChinese() ? table().monthsZh : table().monthsEn;
}

QString AppStrings::format(const QString& key, const QStringList& arguments) const
{
    const auto it = table().methods.constFind(key);
    if (it == table().methods.constEnd())
        return {};
    QString pattern = choose(language_, *it);
    // Pieces are joined literally: a placeholder's value is never re-read as a placeholder.
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == QLatin1Char('{')) {
            const int close = pattern.indexOf(QLatin1Char('}'), i);
            bool numeric = false;
            const int index = close > i ? pattern.mid(i + 1, close - i - 1).toInt(&numeric) : -1;
            if (numeric && index >= 0 && index < arguments.size()) {
                out += arguments.at(index);
                i = close;
                continue;
            }
        }
        out += pattern.at(i);
    }
    return out;
}

QString AppStrings::deleteMeetingConfirm(const QString& name) const
{
    return format(QStringLiteral("deleteMeetingConfirm"), { name });
}
QString AppStrings::totalRecords(int count) const
{
    return format(QStringLiteral("totalRecords"), { QString::number(count) });
}
QString AppStrings::userFallbackName(const QVariant& userId) const
{
    return format(QStringLiteral("userFallbackName"), { userId.toString() });
}
QString AppStrings::formatDurationMinutes(int minutes) const
{
    return format(QStringLiteral("formatDurationMinutes"), { QString::number(minutes) });
}
QString AppStrings::formatDurationHours(int hours) const
{
    return format(QStringLiteral("formatDurationHours"), { QString::number(hours) });
}
QString AppStrings::formatDurationHoursMinutes(int hours, int minutes) const
{
    return format(QStringLiteral("formatDurationHoursMinutes"), { QString::number(hours), QString::number(minutes) });
}
QString AppStrings::countdownDays(int days) const
{
    return format(QStringLiteral("countdownDays"), { QString::number(days) });
}
QString AppStrings::countdownHours(int hours) const
{
    return format(QStringLiteral("countdownHours"), { QString::number(hours) });
}
QString AppStrings::countdownHoursMinutes(int hours, int minutes) const
{
    return format(QStringLiteral("countdownHoursMinutes"), { QString::number(hours), QString::number(minutes) });
}
QString AppStrings::countdownMinutes(int minutes) const
{
    return format(QStringLiteral("countdownMinutes"), { QString::number(minutes) });
}
QString AppStrings::countdownSeconds(int seconds) const
{
    return format(QStringLiteral("countdownSeconds"), { QString::number(seconds) });
}
QString AppStrings::elapsedHours(int hours) const
{
    return format(QStringLiteral("elapsedHours"), { QString::number(hours) });
}
QString AppStrings::elapsedHoursMinutes(int hours, int minutes) const
{
    return format(QStringLiteral("elapsedHoursMinutes"), { QString::number(hours), QString::number(minutes) });
}
QString AppStrings::elapsedMinutes(int minutes) const
{
    return format(QStringLiteral("elapsedMinutes"), { QString::number(minutes) });
}
QString AppStrings::nParticipants(int count) const
{
    return format(QStringLiteral("nParticipants"), { QString::number(count) });
}
QString AppStrings::submitFailedWithError(const QString& error) const
{
    return format(QStringLiteral("submitFailedWithError"), { error });
}
QString AppStrings::dayLabel(int day) const
{
    return format(QStringLiteral("dayLabel"), { QString::number(day) });
}
QString AppStrings::monthLabel(int month) const
{
    // English has a name only for 1 to 12; the other languages write the number.
    if (language_.isEnglish() && month >= 1 && month <= 12)
        return table().monthsEn.value(month - 1);
    return format(QStringLiteral("monthLabel"), { QString::number(month) });
}
QString AppStrings::yearSuffix(int year) const
{
    return format(QStringLiteral("yearSuffix"), { QString::number(year) });
}
QString AppStrings::kycFreeLabel(int count) const
{
    return format(QStringLiteral("kycFreeLabel"), { QString::number(count) });
}

} // namespace shell
