// Objects written directly give the bytes of Qt's compact document, or
// nothing where the writer would have to guess (the document is used then).
#include "os/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

TEST(JsonText, AnObjectOfTextsAndWholeNumbersIsWrittenAsTheDocumentWouldBe)
{
    const QString texts[] = { QString(), QStringLiteral("plain"), QStringLiteral("a \"quote\" and \\ / slash"),
        QStringLiteral("tab\tnew\nline\rcr\bbs\fff"), QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f),
        QStringLiteral("中文 é ü"), QString::fromUtf8("emoji \xF0\x9F\x98\x80 end") };
    for (const QString& text : texts) {
        const QJsonObject object { { "m", text }, { "f", "100" }, { "cy", 0 }, { "ty", -3 },
            { "big", 1'700'000'000'123LL }, { "ok", true }, { "no", false }, { "nil", QJsonValue::Null },
            { text.isEmpty() ? "e" : text, 1 } };
        const auto written = JsonText::compactObject(object);
        ASSERT_TRUE(written) << text.toStdString();
        EXPECT_EQ(*written, QJsonDocument(object).toJson(QJsonDocument::Compact)) << text.toStdString();
    }
    EXPECT_EQ(JsonText::compactObject({}), QByteArray("{}"));

    // Values the document writes in a way of its own.
    const QJsonObject others[] = { { { "d", 1.5 } }, { { "huge", std::numeric_limits<qint64>::max() } },
        { { "list", QJsonArray { 1 } } }, { { "inner", QJsonObject { { "a", 1 } } } },
        { { "lone", QString(QChar(0xd800)) } }, { { "low", QString(QChar(0xdc00)) + u'x' } } };
    for (const QJsonObject& object : others)
        EXPECT_FALSE(JsonText::compactObject(object)) << QJsonDocument(object).toJson().toStdString();
}
