#include "AppStrings.h"

#include "Catalogue.h"
#include "LanguageService.h"
#include "ShellContext.h"
#include "veneer/EngineContext.h"

#include <QVarLengthArray>
#include <map>

namespace shell {

AppStrings::AppStrings(const LanguageService& language)
    : language_(language)
{
}

AppStrings AppStrings::in(const QString& language)
{
    static const std::map<QString, LanguageService> fixed = [] {
        std::map<QString, LanguageService> services;
        for (const QString& code : LanguageService::supportedLanguages())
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
    const int entry = catalogue::find(key);
    return entry < 0 || catalogue::isMethod(entry) ? QString() : catalogue::text(entry, language_.currentLanguage());
}

bool AppStrings::has(const QString& key) const
{
    const int entry = catalogue::find(key);
    return entry >= 0 && !catalogue::isMethod(entry);
}

QStringList AppStrings::keys()
{
    static const QStringList listed = [] {
        QStringList out;
        for (int e = 0; e < catalogue::count(); ++e)
            if (catalogue::isListed(e))
                out << catalogue::key(e).toString();
        return out;
    }();
    return listed;
}

QStringList AppStrings::monthNames() const
{
    QStringList out;
    for (int month = 1; month <= 12; ++month)
        out << catalogue::monthName(month, !language_.isChinese()).toString();
    return out;
}

QString AppStrings::format(const QString& key, const QStringList& arguments) const
{
    const int entry = catalogue::find(key);
    if (entry < 0 || !catalogue::isMethod(entry))
        return {};
    QVarLengthArray<QStringView, 8> values;
    for (const QString& a : arguments)
        values.append(a);
    return catalogue::text(
        entry, language_.currentLanguage(), std::span<const QStringView>(values.data(), values.size()));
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
        return catalogue::monthName(month, true).toString();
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
