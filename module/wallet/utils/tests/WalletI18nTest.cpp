// i18n in an engine: the engine's wallet language, the caller's values and
// the brand rule over the whole result.
#include "wallet/utils/WalletI18n.h"

#include "harness/EngineTestSupport.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/AppLanguage.h"
#include "wallet/utils/WalletLocale.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString brandForTests()
{
    return QStringLiteral("Tolvana");
}

class WalletI18nTest : public ::testing::Test, protected wallettest::InEngine {
protected:
    void SetUp() override { WalletL10n::setBrandNameSource(&brandForTests); }
    void TearDown() override { WalletL10n::setBrandNameSource(nullptr); }

    void setLocale(const char* locale)
    {
        in([&] { WalletLocale::languageNotifier().setValue(QString::fromLatin1(locale)); });
    }
    QString text(const QString& source, const QVariant& args = {})
    {
        return in([&] { return i18n(source, args); });
    }
};

} // namespace

TEST_F(WalletI18nTest, EngineLanguageChoosesTheCatalogue)
{
    EXPECT_EQ(text(QStringLiteral("noMoreText")), QStringLiteral("无更多数据")) << "the first locale is zh_CN";
    const std::pair<const char*, const char*> rows[] = { { "en_US", "No More Data" }, { "fr", "No More Data" },
        { "zh_HK", "无更多数据" }, { "ja", "これ以上データなし" }, { "en", "No More Data" } };
    for (const auto& [locale, shown] : rows) {
        setLocale(locale);
        EXPECT_EQ(text(QStringLiteral("noMoreText")), QString::fromUtf8(shown)) << locale;
    }
    // A text handed out before a change stays as it was.
    setLocale("zh_CN");
    const QString before = text(QStringLiteral("转账"));
    setLocale("en");
    EXPECT_EQ(before, QStringLiteral("转账"));
    EXPECT_EQ(text(QStringLiteral("转账")), QStringLiteral("Withdraw"));

    // Two engines keep their own language.
    auto other = std::make_shared<veneer::EngineContext>(QStringLiteral("other"), nullptr, nullptr);
    {
        veneer::EngineContext::Scope scope(other.get());
        EXPECT_EQ(i18n(QStringLiteral("转账")), QStringLiteral("转账"));
    }
    EXPECT_EQ(text(QStringLiteral("转账")), QStringLiteral("Withdraw"));
    // Code outside every engine reads the first locale.
    EXPECT_EQ(i18n(QStringLiteral("转账")), QStringLiteral("转账"));
}

TEST_F(WalletI18nTest, ValuesAndTheBrandRule)
{
    setLocale("en");
    struct Case {
        QString source;
        QVariant args;
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("@个"), QStringLiteral("5"), QStringLiteral("5 Indivual") },
        { QStringLiteral("@个"), QVariantList { QVariant() }, QStringLiteral(" Indivual") },
        { QStringLiteral("@个"), QStringLiteral("my selvane"), QStringLiteral("my Tolvana Indivual") },
        { QStringLiteral("欢迎体验 Selvane 模拟交易"), {}, QStringLiteral("Welcome to try Tolvana demo trading") },
        { QStringLiteral("no row: Selvane, selvane, SELVANE"), {},
            QStringLiteral("no row: Tolvana, Tolvana, SELVANE") },
        { QStringLiteral("selvane Selvane"), {}, QStringLiteral("Tolvana Tolvana") },
        { QStringLiteral("elvane, xelvane, Selvan"), {}, QStringLiteral("elvane, xelvane, Selvan") },
        { QStringLiteral("no row: @"), QStringLiteral("x"), QStringLiteral("no row: @") },
        { QStringLiteral("对方__brand_short__账号"), {}, QStringLiteral("The other party's Tolvana account") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.source, c.args), c.shown) << c.source.toStdString();
}

QString otherBrand()
{
    return QStringLiteral("Elsewhere");
}

// Texts asked for again come back as they are shown now: the brand name as
// the app gives it at each call, and a text over the caller's own characters
// as it read when it was asked, after the caller reused them.
TEST_F(WalletI18nTest, ATextAskedAgainIsShownAsNow)
{
    setLocale("en");
    const QString brandFirst = QStringLiteral("对方__brand_short__账号");
    EXPECT_EQ(text(brandFirst), QStringLiteral("The other party's Tolvana account"));
    WalletL10n::setBrandNameSource(&otherBrand);
    EXPECT_EQ(text(brandFirst), QStringLiteral("The other party's Elsewhere account"));
    WalletL10n::setBrandNameSource(&brandForTests);

    const QString plain = QStringLiteral("no row: the caller's characters");
    const QString translated = QStringLiteral("noMoreText");
    const std::pair<QString, QString> rows[] = { { plain, plain }, { translated, QStringLiteral("No More Data") } };
    for (const auto& [asked, shown] : rows) {
        std::vector<char16_t> characters(asked.utf16(), asked.utf16() + asked.size());
        EXPECT_EQ(text(QString::fromRawData(reinterpret_cast<const QChar*>(characters.data()), asked.size())), shown);
        std::fill(characters.begin(), characters.end(), u'#');
        characters = {};
        EXPECT_EQ(text(asked), shown) << asked.toStdString();
    }
}

TEST_F(WalletI18nTest, LanguageTableAndTheCurrentLanguage)
{
    struct Current {
        std::optional<AppLanguage> set; // none leaves it unset
        AppLanguage language;
        const char* key;
        const char* locale;
    };
    const Current rows[]
        = { { std::nullopt, AppLanguage::en, "en", "en" }, { AppLanguage::zhHK, AppLanguage::zh, "zh_CN", "zh" },
              { AppLanguage::fr, AppLanguage::fr, "fr", "en" }, { AppLanguage::th, AppLanguage::th, "th", "th" },
              { AppLanguage::zh, AppLanguage::zh, "zh_CN", "zh" }, { AppLanguage::tl, AppLanguage::tl, "tl", "en" } };
    for (const Current& r : rows) {
        const std::string what = r.set ? toString(*r.set).toStdString() : "unset";
        in([&] { WalletLocale::setCurrentLanguage(r.set); });
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), r.language) << what;
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLangString(); }), QString::fromLatin1(r.key)) << what;
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLocale(); }), QString::fromLatin1(r.locale)) << what;
    }
    const std::pair<const char*, AppLanguage> keys[] = { { "zh_HK", AppLanguage::zhHK }, { "zh_CN", AppLanguage::zh },
        { "ko", AppLanguage::ko }, { "it", AppLanguage::it }, { "zh", AppLanguage::en }, { "", AppLanguage::en },
        { "EN", AppLanguage::en }, { "zh-CN", AppLanguage::en } };
    for (const auto& [key, language] : keys)
        EXPECT_EQ(LanguageUtil::getLanguageFromString(QString::fromLatin1(key)), language) << key;
    EXPECT_EQ(LanguageUtil::getLanguageLocale(AppLanguage::zh), QStringLiteral("zh_CN"));
    EXPECT_EQ(LanguageUtil::getLanguageLocale(AppLanguage::en), QStringLiteral("en"));
    EXPECT_EQ(LanguageUtil::getLanguageDisplayName(AppLanguage::ru).at(0), QLatin1Char('P'));
    EXPECT_EQ(LanguageUtil::getLanguageDisplayName(AppLanguage::tl), QStringLiteral("Polski"));
    EXPECT_EQ(LanguageUtil::row(AppLanguage::zhHK).isoCode, QStringLiteral("zho-hk"));
    EXPECT_EQ(toString(AppLanguage::zhHK), QStringLiteral("AppLanguage.zhHK"));
    // Every one of the 18 languages has its own row, found again by its key.
    for (int i = 0; i <= int(AppLanguage::it); ++i) {
        const AppLanguage language = AppLanguage(i);
        EXPECT_FALSE(LanguageUtil::getLanguageKey(language).isEmpty()) << toString(language).toStdString();
        EXPECT_EQ(LanguageUtil::getLanguageFromString(LanguageUtil::getLanguageKey(language)), language);
    }
    QList<AppLanguage> offered = LanguageUtil::geSupportLang();
    EXPECT_EQ(offered,
        (QList<AppLanguage> {
            AppLanguage::zh, AppLanguage::en, AppLanguage::ja, AppLanguage::ko, AppLanguage::vi, AppLanguage::th }));
    offered.clear();
    EXPECT_EQ(LanguageUtil::geSupportLang().size(), 6);
}
