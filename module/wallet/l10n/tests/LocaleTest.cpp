// Which catalogue answers a locale.
#include "wallet/core/WalletCoreError.h"
#include "wallet/l10n/AppLocalizationsMessages.h"
#include "wallet/l10n/WalletL10n.h"

#include <gtest/gtest.h>

namespace {
Locale loc(const char* text)
{
    return Locale::parse(QString::fromLatin1(text));
}
} // namespace

TEST(WalletLocaleSelection, NormalizeLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        { "zh_CN", "zh" },
        { "zh_HK", "zh" },
        { "zh", "zh" },
        { "zh_Hant_TW", "zh" },
        { "en_US", "en" },
        { "en", "en" },
        { "ja_", "ja" }, // an empty region is present: found in the second pass
        { "ko", "ko" },
        { "th_TH", "th" },
        { "vi_VN", "vi" },
        { "fr_FR", "en" },
        { "pt", "en" },
        { "iw", "en" },
        { "de", "en" },
        { "", "en" },
    };
    for (const auto& [in, out] : cases) {
        const Locale result = WalletL10n::normalizeLocale(loc(in));
        EXPECT_EQ(result, loc(out)) << in;
        EXPECT_FALSE(result.countryCode.has_value()) << in;
    }
}

TEST(WalletLocaleSelection, LocaleTextsAndCanonicalCodes)
{
    EXPECT_EQ(loc("ja_").countryCode, QString());
    EXPECT_FALSE(loc("ja").countryCode.has_value());
    EXPECT_EQ(loc("zh-Hant-TW").scriptCode, QStringLiteral("Hant"));
    EXPECT_EQ(loc("zh-Hant-TW").countryCode, QStringLiteral("TW"));
    EXPECT_EQ(loc("zh_CN").toString(), QStringLiteral("zh_CN"));
    EXPECT_EQ(loc("ja_").toString(), QStringLiteral("ja_"));
    EXPECT_EQ(Locale::canonicalLanguage(QStringLiteral("iw")), QStringLiteral("he"));
    EXPECT_EQ(Locale::canonicalLanguage(QStringLiteral("in")), QStringLiteral("id"));
    EXPECT_EQ(Locale::canonicalLanguage(QStringLiteral("en")), QStringLiteral("en"));
    EXPECT_EQ(Locale::canonicalRegion(QStringLiteral("BU")), QStringLiteral("MM"));
}

// The lookup keeps the catalogue of the last locale text: a new text, or the
// same text after another one, answers as its parsed locale does.
TEST(WalletLocaleSelection, LocaleTextsAnswerAsTheirLocales)
{
    const char* const texts[] = { "zh_CN", "zh_CN", "en", "ja_", "ja_JP", "zh-Hant-TW", "ko", "ko", "th_TH", "vi", "fr",
        "iw", "", "zh_CN", "vi", "en_US" };
    for (const char* text : texts) {
        const AppLocalizations& shared = WalletL10n::forLocaleText(QString::fromLatin1(text));
        const std::unique_ptr<AppLocalizations> fresh = WalletL10n::forLocale(loc(text));
        const AppLocalizations& parsed = *fresh;
        EXPECT_EQ(typeid(shared), typeid(parsed)) << text;
        EXPECT_EQ(&WalletL10n::forLocaleText(QString::fromLatin1(text)), &shared) << text;
    }
    EXPECT_EQ(&sharedAppLocalizations(loc("ja_JP")), &WalletL10n::forLocaleText(QStringLiteral("ja")));
    EXPECT_THROW(sharedAppLocalizations(loc("fr")), WalletCoreError);
}

TEST(WalletLocaleSelection, CataloguesPerLocale)
{
    struct Row {
        const char* locale;
        const char* firstText;
    };
    const Row rows[] = { { "zh_CN", "加載中…" }, { "zh_TW", "加載中…" }, { "en_US", "Loading..." },
        { "fr", "Loading..." }, { "de", "Loading..." } };
    for (const Row& r : rows) {
        const std::unique_ptr<AppLocalizations> a = WalletL10n::forLocale(loc(r.locale));
        const std::unique_ptr<AppLocalizations> b = WalletL10n::forLocale(loc(r.locale));
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(a->msg00001(), QString::fromUtf8(r.firstText)) << r.locale;
        EXPECT_EQ(b->msg00001(), a->msg00001());
    }
    EXPECT_NE(dynamic_cast<AppLocalizationsZh*>(lookupAppLocalizations(loc("zh_TW")).get()), nullptr);
    EXPECT_NE(dynamic_cast<AppLocalizationsJa*>(lookupAppLocalizations(loc("ja")).get()), nullptr);
    EXPECT_NE(dynamic_cast<AppLocalizationsKo*>(lookupAppLocalizations(loc("ko_KR")).get()), nullptr);
    EXPECT_NE(dynamic_cast<AppLocalizationsTh*>(lookupAppLocalizations(loc("th")).get()), nullptr);
    EXPECT_NE(dynamic_cast<AppLocalizationsVi*>(lookupAppLocalizations(loc("vi")).get()), nullptr);
    try {
        lookupAppLocalizations(loc("fr"));
        ADD_FAILURE() << "fr has no catalogue";
    } catch (const WalletCoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"fr\"."));
    }
}
