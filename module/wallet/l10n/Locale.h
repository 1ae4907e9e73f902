#pragma once
// A locale as the wallet compares it: a language code, an optional script and
// an optional region. An absent region is not an empty one ("ja" vs "ja_").
#include <QString>
#include <optional>

struct Locale {
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;

    // "zh_CN", "zh-Hant-TW", "en", "ja_" (empty region). A four-letter second
    // part is the script.
    static Locale parse(const QString& text);
    // "zh_CN", "zh_Hant_TW", "en", "ja_".
    QString toString() const;

    // The preferred value of a deprecated language or region subtag; any other
    // code is its own canonical form.
    static QString canonicalLanguage(const QString& code);
    static QString canonicalRegion(const QString& code);

    bool operator==(const Locale&) const = default;
};
