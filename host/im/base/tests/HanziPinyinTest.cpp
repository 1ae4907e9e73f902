#include "im/base/HanziPinyin.h"

#include <QtConcurrent>
#include <gtest/gtest.h>

TEST(HanziPinyin, FirstLettersOfTellingCharacters)
{
    const QList<std::pair<char16_t, char>> rows { { 0x4E00, 'y' }, { 0x4E01, 'd' }, { 0x4E2D, 'z' }, { 0x56FD, 'g' },
        { 0x5F20, 'z' }, { 0x674E, 'l' }, { 0x738B, 'w' }, { 0x963F, 'a' }, { 0x66FE, 'c' }, { 0x884C, 'x' },
        { 0x957F, 'z' }, { 0x91CD, 'z' }, { 0x5355, 'd' }, { 0x9FA5, 'y' } };
    for (const auto& [unit, letter] : rows)
        EXPECT_EQ(firstLetterOfHanzi(unit), letter) << int(unit);
    // Every entry is a letter that starts a pinyin syllable.
    for (char16_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        const char letter = firstLetterOfHanzi(unit);
        ASSERT_TRUE(letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u' && letter != 'v') << int(unit);
    }
    EXPECT_EQ(firstLetterOfHanzi(0x9FA6), char(0xA6));
}

TEST(HanziPinyin, ConvertsAndFilesNames)
{
    struct Case {
        QString name;
        QString converted;
        QString letter;
    };
    const QList<Case> cases {
        { QStringLiteral("张三"), QStringLiteral("ZS"), QStringLiteral("Z") },
        { QStringLiteral("李雷Lee"), QStringLiteral("LLLee"), QStringLiteral("L") },
        { QStringLiteral("alice"), QStringLiteral("alice"), QStringLiteral("A") },
        { QStringLiteral("王a1"), QStringLiteral("Wa1"), QStringLiteral("W") },
        { QStringLiteral("曾"), QStringLiteral("C"), QStringLiteral("C") },
        { QStringLiteral("重"), QStringLiteral("Z"), QStringLiteral("Z") },
        { QStringLiteral("7号"), QStringLiteral("7H"), QStringLiteral("#") },
        { QStringLiteral("_x"), QStringLiteral("_x"), QStringLiteral("#") },
        { QStringLiteral("😀bo"), QStringLiteral("😀bo"), QStringLiteral("#") },
        { QStringLiteral("\u3400a"), QStringLiteral("\u3400a"), QStringLiteral("#") },
        { QStringLiteral("Ａb"), QStringLiteral("Ａb"), QStringLiteral("#") },
        { QString(""), QString(""), QStringLiteral("#") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HanziPinyin::pinyinOfHanzi(c.name), c.converted) << c.name.toStdString();
        EXPECT_EQ(HanziPinyin::pinyinOfHanzi(c.name).size(), c.name.size());
        EXPECT_EQ(HanziPinyin::getFirstUpperLetter(c.name), c.letter) << c.name.toStdString();
    }
    EXPECT_TRUE(HanziPinyin::pinyinOfHanzi(QString()).isEmpty());
    EXPECT_EQ(HanziPinyin::getFirstUpperLetterFromPinyin(QString()), "#");
    EXPECT_TRUE(HanziPinyin::isChinese(QStringLiteral("中国")));
    EXPECT_FALSE(HanziPinyin::isChinese(QStringLiteral("中a")));
    EXPECT_FALSE(HanziPinyin::isChinese(QString()));
    EXPECT_EQ(HanziPinyin::getPinyinOfHanziCache().value(QStringLiteral("张三")), "ZS");
}

TEST(HanziPinyin, CacheIsSafeAcrossThreads)
{
    QStringList names;
    for (int i = 0; i < 2000; ++i)
        names << QStringLiteral("王%1李").arg(i);
    const QStringList converted
        = QtConcurrent::blockingMapped(names, [](const QString& n) { return HanziPinyin::pinyinOfHanzi(n); });
    for (int i = 0; i < names.size(); ++i)
        ASSERT_EQ(converted[i], QStringLiteral("W%1L").arg(i));
    EXPECT_GE(HanziPinyin::getPinyinOfHanziCache().size(), 2000);
}
