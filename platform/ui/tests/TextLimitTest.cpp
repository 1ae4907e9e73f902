#include "ui/TextLimit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"); // two regional letters
const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
const QString accented = QStringLiteral("e\u0301"); // a letter and its combining accent

} // namespace

TEST(TextLimit, CountsAndCutsWholeCharacters)
{
    const struct {
        QString text;
        qsizetype length;
        qsizetype max;
        QString cut;
    } cases[] = {
        { "abcdef", 6, 4, "abcd" },
        { "", 0, 3, "" },
        { "abc" + face, 4, 4, "abc" + face },
        { "abcd" + face, 5, 4, "abcd" },
        { face + face + face, 3, 2, face + face },
        { flag + "x", 2, 1, flag },
        { family + family, 2, 1, family },
        { accented + accented, 2, 1, accented },
        { "abc", 3, -1, "abc" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextLimit::length(c.text), c.length) << c.text.toStdString();
        EXPECT_EQ(TextLimit::cut(c.text, c.max), c.cut) << c.text.toStdString() << " to " << c.max;
    }
}

TEST(TextLimit, AFieldTakesTheLimitInCharacters)
{
    QLineEdit field;
    TextLimit::limit(&field, 3);
    field.show();
    // Three faces are six units but three characters: all of them stay.
    field.insert(face + face);
    field.insert(face);
    EXPECT_EQ(field.text(), face + face + face);
    field.insert(QStringLiteral("x"));
    EXPECT_EQ(field.text(), face + face + face) << "a fourth character does not fit";
    field.clear();
    field.insert("ab" + family + "cd");
    EXPECT_EQ(field.text(), "ab" + family) << "a paste is cut at a character's end";
    field.setText(face.repeated(5));
    EXPECT_EQ(field.text(), face.repeated(3)) << "so is a text set from code";
}
