#pragma once
// The module's own string table (texts of the finance, card, exchange,
// identity-verification, remittance, meeting and mine screens). Every read
// picks the text of the engine's current language at that moment: two-language
// entries give Chinese for "zh" and English otherwise; wider entries the
// language's own text, else English, then Chinese (catalogue::text).
// The texts are the module's text catalogue (Catalogue.h, generated from
// data/app-strings.json and the files of larger groups beside it); the
// accessors are generated too.
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace shell {

class LanguageService;

class AppStrings {
public:
    explicit AppStrings(const LanguageService& language);
    // The table in a given language ("zh", "en", "ja", "ko"; Chinese for any
    // other code), whatever the engine's language is.
    static AppStrings in(const QString& language);

    // A text entry by key; empty for an unknown key.
    QString text(const QString& key) const;
    bool has(const QString& key) const;
    // Every text key (properties without arguments, monthNames excluded).
    static QStringList keys();

    QStringList monthNames() const;

    QString deleteMeetingConfirm(const QString& name) const;
    QString totalRecords(int count) const;
    QString userFallbackName(const QVariant& userId) const;
    QString formatDurationMinutes(int minutes) const;
    QString formatDurationHours(int hours) const;
    QString formatDurationHoursMinutes(int hours, int minutes) const;
    QString countdownDays(int days) const;
    QString countdownHours(int hours) const;
    QString countdownHoursMinutes(int hours, int minutes) const;
    QString countdownMinutes(int minutes) const;
    QString countdownSeconds(int seconds) const;
    QString elapsedHours(int hours) const;
    QString elapsedHoursMinutes(int hours, int minutes) const;
    QString elapsedMinutes(int minutes) const;
    QString nParticipants(int count) const;
    QString submitFailedWithError(const QString& error) const;
    QString dayLabel(int day) const;
    QString monthLabel(int month) const;
    QString yearSuffix(int year) const;
    QString kycFreeLabel(int count) const;

    // One accessor per text entry, e.g. cancel(), confirm(), networkError().
#include "shell/AppStringsAccessors.inc"

private:
    QString format(const QString& key, const QStringList& arguments) const;

    const LanguageService& language_;
};

// The string table of the engine `context` belongs to (EngineRef::of), so a
// tap reads the page's language; outside any engine, the default language's.
AppStrings S(const QWidget* context);
// The string table of the current engine (the default language's outside engines).
AppStrings S();

} // namespace shell
