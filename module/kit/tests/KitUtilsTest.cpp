#include "base/Common.h"
#include "files/FileUtils.h"
#include "harness/TestSupport.h"
#include "http/HttpMagic.h"
#include "kit/Localization.h"
#include "kit/ThemeColorData.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kit;

TEST(KitUtils, SafeParsersNeverFail)
{
    const QList<std::pair<QString, qint64>> ints {
        { "12a", 0 },
        { "0x1F", 31 },
        { "-7", -7 },
        { "", 0 },
        { " 42 ", 42 },
        { "9223372036854775808", 0 },
        { "1.5", 0 },
        { "+3", 3 },
    };
    for (const auto& [text, value] : ints)
        EXPECT_EQ(Common::safeParesInt(text), value) << text.toStdString();
    EXPECT_EQ(StringCommon::safeParesInt(QStringLiteral("-0x10")), -16);
    EXPECT_DOUBLE_EQ(Common::safeParesDouble(QStringLiteral("1e3")), 1000.0);
    EXPECT_DOUBLE_EQ(StringCommon::safeToDouble(QStringLiteral("abc")), 0.0);
    // Plain decimals read to the very double the locale-free text parse gives.
    for (const char* text : { "0.1", "-12.5", "0", "-0", "123456789.123456789", "0.000000000000000000123",
             "99999999999999999999999", "2.2250738585072014", "1.", "-.5", "1-2", " 7.5" }) {
        bool ok = false;
        const double expected = QString::fromLatin1(text).trimmed().toDouble(&ok);
        EXPECT_EQ(Common::safeParesDouble(QString::fromLatin1(text)), ok ? expected : 0.0) << text;
    }
    EXPECT_EQ(
        safeParesBigInt(QStringLiteral("123456789012345678901234567890")), BigInt("123456789012345678901234567890"));
    EXPECT_EQ(safeParesBigInt(QStringLiteral("12x")), BigInt(0));
    // Leading zeros are decimal, not octal.
    EXPECT_EQ(safeParesBigInt(QStringLiteral("010")), BigInt(10));
    EXPECT_EQ(safeParesBigInt(QStringLiteral("-0009")), BigInt(-9));
    EXPECT_TRUE(StringCommon::isNumeric(QStringLiteral("-1.25e-3")));
    EXPECT_FALSE(StringCommon::isNumeric(QStringLiteral("1.2.3")));

    EXPECT_EQ(Common::hexToInt(QStringLiteral("0xff")), 255);
    EXPECT_EQ(Common::hexToInt(QStringLiteral("ff")), 255);
    EXPECT_THROW(Common::hexToInt(QStringLiteral("0Xff")), std::invalid_argument);
    EXPECT_THROW(Common::hexToInt(QStringLiteral("zz")), std::invalid_argument);
}

TEST(KitUtils, DecimalTexts)
{
    const QList<std::pair<QString, QString>> trims {
        { "1.500", "1.5" },
        { "2.000", "2" },
        { "100", "100" },
        { "0.0", "0" },
        { "10.0100", "10.01" },
        { "5.", "5" },
    };
    for (const auto& [in, out] : trims)
        EXPECT_EQ(StringCommon::removeTrailingZero(in), out) << in.toStdString();

    const QList<std::tuple<QString, QString, QString>> sums {
        { "1.10", "2.20", "3.3" },
        { "--", "5", "5" },
        { "", "--", "0" },
        { "0.1", "0.2", "0.3" },
        { "-1.5", "1.25", "-0.25" },
        { "0.09", "0.01", "0.1" },
        { "0.08", "009", "9.08" },
        { "99999999999999999999.99", "0.01", "100000000000000000000" },
    };
    for (const auto& [a, b, sum] : sums)
        EXPECT_EQ(StringCommon::addStr(a, b), sum) << a.toStdString() << " + " << b.toStdString();
    EXPECT_THROW(StringCommon::addStr(QStringLiteral("1a"), QStringLiteral("1")), std::invalid_argument);

    EXPECT_EQ(DoubleCommon::formatNum(3.14159, 2), "3.14");
    EXPECT_EQ(DoubleCommon::formatNum(3.14159, 0), "3");
    EXPECT_EQ(DoubleCommon::formatNum(2.5, 3), "2.500");
}

TEST(KitUtils, WordsPasswordsAndDigests)
{
    const QChar zw(0x200B);
    EXPECT_EQ(StringCommon::breakWord(QStringLiteral("ab中1")), QString("a") + zw + "b" + zw + "中1" + zw);
    EXPECT_EQ(StringCommon::breakWord(QString()), QString());
    EXPECT_EQ(StringCommon::breakWord(QString::fromUcs4(U"😀x")), QString::fromUcs4(U"😀x") + zw);

    const QList<std::pair<QString, int>> passwords {
        { "abcde", 1 },
        { "abcdef", 1 },
        { "abcDEF", 2 },
        { "aB3$xy", 3 },
        { "AB12cd!!", 3 },
        { "ABCDEF", 1 },
    };
    for (const auto& [password, score] : passwords)
        EXPECT_EQ(rexPws(password), score) << password.toStdString();

    EXPECT_EQ(encodeMd5(QString()), "d41d8cd98f00b204e9800998ecf8427e"); // RFC 1321 test suite
    EXPECT_EQ(encodeMd5(QStringLiteral("abc")), "900150983cd24fb0d6963f7d28e17f72");
    const Pair<int, QString> pair { 1, QStringLiteral("x") };
    EXPECT_EQ(pair.second, "x");
}

TEST(KitUtils, BrandTextHook)
{
    const QList<std::pair<QString, QString>> cases {
        { "__brand_short__ and __brand_short__", "Selvo and Selvo" },
        { "欢迎使用__brand_full__", "欢迎使用Selvo" },
        { "__brand_slogen__!", "Selvo!" },
        { "__BRAND_SHORT__", "__BRAND_SHORT__" },
        { "扫一扫", "扫一扫" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(localization().i18n(in), out) << in.toStdString();
}

TEST(KitUtils, PaletteAndDecorations)
{
    veneer::Engine engine(QStringLiteral("kit"));
    veneer::EngineContext::Scope scope(engine.context());
    const ThemeColorData& theme = CTheme::defaultTheme();
    EXPECT_EQ(theme.accent().rgba(), 0xFF0978FEu);
    EXPECT_EQ(theme.secondaryText().rgba(), 0x80201F22u);
    EXPECT_EQ(theme.color(26).rgba(), 0xFF1C2700u);
    EXPECT_EQ(theme.color(29).rgba(), 0xFFFFFFFFu);
    ASSERT_EQ(CTheme::c_g_gradient().size(), 2);
    EXPECT_EQ(CTheme::c_g_gradient().at(0).rgba(), 0xFF9AC8FFu);
    EXPECT_EQ(CTheme::c_d_gradient().at(0).rgba(), 0x00FFFFFFu);
    EXPECT_TRUE(CTheme::btnGradient().horizontal);
    EXPECT_FALSE(CTheme::btnGradient(false).horizontal);

    const BoxDecoration plain = DecorationFactory::borderDecoration();
    EXPECT_FALSE(plain.fill.has_value());
    EXPECT_EQ(plain.borderColor->rgba(), 0x1A2D2C2Eu);
    EXPECT_EQ(plain.borderWidth, 1.5);
    EXPECT_EQ(plain.radius, 12);
    EXPECT_EQ(
        DecorationFactory::borderDecoration(std::nullopt, 1.5, std::nullopt, true).borderColor->rgba(), 0xFF201F22u);
    const BoxDecoration given
        = DecorationFactory::borderDecoration(QColor(Qt::red), 0.5, QColor(Qt::transparent), true);
    EXPECT_EQ(given.borderColor, QColor(Qt::red));
    EXPECT_EQ(given.borderWidth, 0.5);
    const BoxDecoration input = DecorationFactory::inputDecoration(std::nullopt, 6);
    EXPECT_EQ(input.fill->rgba(), 0xFFF2F2F2u);
    EXPECT_EQ(input.radius, 6);
    EXPECT_EQ(DecorationFactory::boxShadowAround().color.alpha(), 15);
}

TEST(KitUtils, StoredImagesShareOneFileOnlyWhenTheBytesMatch)
{
    EXPECT_THROW(FileUtils::writeDataToTmpFolder({}), std::runtime_error);
    const QByteArray photo("\xFF\xD8\xFF\xE0 jpeg bytes", 16);
    const QString first = FileUtils::writeDataToTmpFolder(photo);
    EXPECT_TRUE(
        first.endsWith(QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Md5).toHex()) + ".jpg"));
    EXPECT_EQ(FileUtils::writeDataToTmpFolder(photo), first);
    // A file of that name with other bytes (empty, or a collision) is replaced.
    for (const QByteArray& other : { QByteArray(), QByteArray("something else") }) {
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(other);
        f.close();
        EXPECT_EQ(FileUtils::writeDataToTmpFolder(photo), first);
        QFile back(first);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), photo);
    }
    EXPECT_EQ(HttpMagic::web3Url(), "https://web3.tolvana.app");
}
