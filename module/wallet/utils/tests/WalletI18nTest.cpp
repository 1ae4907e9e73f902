// i18n in an engine: the engine's wallet language, the caller's values and
// the brand rule over the whole result.
#include "harness/EngineTestSupport.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/AppLanguage.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <gtest/gtest.h>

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
    const std::pair<const char*, const char*> rows[] = {
        {"en_US", "No More Data"}, {"fr", "No More Data"}, {"zh_HK", "无更多数据"}, {"ja", "No More Data"}, {"en", "No More Data"}};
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
        {QStringLiteral("@个"), QStringLiteral("5"), QStringLiteral("5 Indivual")},
        {QStringLiteral("@个"), QVariantList{QVariant()}, QStringLiteral(" Indivual")},
        {QStringLiteral("@个"), QStringLiteral("my selvane"), QStringLiteral("my Tolvana Indivual")},
        {QStringLiteral("欢迎体验 Selvane 模拟交易"), {}, QStringLiteral("Welcome to try Tolvana demo trading")},
        {QStringLiteral("no row: Selvane, selvane, SELVANE"), {}, QStringLiteral("no row: Tolvana, Tolvana, SELVANE")},
        {QStringLiteral("no row: @"), QStringLiteral("x"), QStringLiteral("no row: @")},
        {QStringLiteral("对方__brand_short__账号"), {}, QStringLiteral("The other party''s Tolvana account")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.source, c.args), c.shown) << c.source.toStdString();
}

TEST_F(WalletI18nTest, LanguageTableAndTheCurrentLanguage)
{
    struct Current {
        const char* set; // "" leaves it unset
        const char* language;
        const char* key;
        const char* locale;
    };
    const Current rows[] = {{"", "en", "en", "en"}, {"zhHK", "zh", "zh_CN", "zh"}, {"fr", "fr", "fr", "en"}, {"th", "th", "th", "th"},
                            {"zh", "zh", "zh_CN", "zh"}};
    for (const Current& r : rows) {
        in([&] { WalletLocale::setCurrentLanguage(QString::fromLatin1(r.set)); });
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLanguage(); }), QString::fromLatin1(r.language)) << r.set;
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLangString(); }), QString::fromLatin1(r.key)) << r.set;
        EXPECT_EQ(in([] { return WalletLocale::getCurrentLocale(); }), QString::fromLatin1(r.locale)) << r.set;
    }
    const std::pair<const char*, const char*> keys[] = {{"zh_HK", "zhHK"}, {"zh_CN", "zh"}, {"ko", "ko"}, {"zh", "en"},
                                                        {"", "en"}, {"EN", "en"}, {"zh-CN", "en"}};
    for (const auto& [key, language] : keys)
        EXPECT_EQ(LanguageUtil::getLanguageFromString(QString::fromLatin1(key)), QString::fromLatin1(language)) << key;
    EXPECT_EQ(LanguageUtil::getLanguageLocale(QStringLiteral("zh")), QStringLiteral("zh_CN"));
    EXPECT_EQ(LanguageUtil::getLanguageLocale(QStringLiteral("en")), QStringLiteral("en"));
    EXPECT_EQ(LanguageUtil::getLanguageDisplayName(QStringLiteral("ru")).at(0), QLatin1Char('P'));
    EXPECT_EQ(LanguageUtil::getLanguageDisplayName(QStringLiteral("tl")), QStringLiteral("Polski"));
    QStringList offered = LanguageUtil::geSupportLang();
    EXPECT_EQ(offered, (QStringList{"zh", "en", "ja", "ko", "vi", "th"}));
    offered.clear();
    EXPECT_EQ(LanguageUtil::geSupportLang().size(), 6);
}
