#pragma once
// The module's one text catalogue: every text of the module's screens, the
// wallet's included, generated from shell/data/app-strings*.json. An entry
// has a key ("cancel", "finance.accounts.title", "wallet.msg00042"), texts in
// up to six languages and, for some, a source text it is also found by (the
// wallet looks its texts up by their Chinese source text). AppStrings reads it
// in the engine's language, the wallet's catalogue classes in the wallet's.
// Read-only and built into the module: any thread.
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

namespace shell::catalogue {

// The languages of the tables, in their order.
enum class Language : quint8 { zh, en, ja, ko, th, vi };
inline constexpr int kLanguageCount = 6;
// "zh", "en", ... for a code of the six; none for any other.
std::optional<Language> languageOf(QStringView code);

int count();
// The entry of a key or of a source text; -1 for none.
int find(QStringView key);
int findSource(QStringView source);

QStringView key(int entry);
QStringView source(int entry);
// How many values the entry's texts take (0 to 7).
int arity(int entry);
bool brandFirst(int entry);
bool isMethod(int entry);
bool isListed(int entry);
// Whether the entry has a non-empty text of its own in `language`.
bool has(int entry, Language language);

// The entry's text for the language `code`: a two-language entry answers in
// Chinese for "zh" and in English for any other code; a wider one in the
// code's language where it has a non-empty text there, else in English, then
// Chinese, then its first non-empty text ("en" always answers in English,
// even an empty text). Value n stands where the text has it; a value the
// caller does not give reads as empty, and values are put in as they are
// (never read again for places). Out of range: "".
QString text(int entry, QStringView code, std::span<const QStringView> values = {});
// The same, in a given language of the six.
QString text(int entry, Language language, std::span<const QStringView> values = {});

// The month names, "1月".. and "Jan"..; `english` false for the Chinese ones.
QStringView monthName(int month, bool english);

} // namespace shell::catalogue
