#include "os/JsonRead.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace JsonRead;

namespace {

template <typename T> QString shown(const std::optional<T>& v)
{
    if (!v)
        return QStringLiteral("-");
    if constexpr (std::is_same_v<T, QString>)
        return QLatin1Char('"') + *v + QLatin1Char('"');
    else if constexpr (std::is_same_v<T, bool>)
        return *v ? QStringLiteral("T") : QStringLiteral("F");
    else if constexpr (std::is_same_v<T, QStringList>)
        return QLatin1Char('[') + v->join(QLatin1Char('|')) + QLatin1Char(']');
    else if constexpr (std::is_integral_v<T>)
        return QString::number(*v);
    else
        return QString::number(*v, 'g', 17);
}

} // namespace

// Each odd input once, through every reader and the tolerances callers take.
TEST(JsonRead, ReadersOnOddInputs)
{
    const unsigned loose = NumericText | WholePart | BoolAsNumber;
    const struct {
        const char* json; // nullptr: a missing key
        const char* text; // text(AnyKind)
        const char* strictInt; // int64 strict
        const char* looseInt; // int64 with NumericText | WholePart | BoolAsNumber
        const char* leading; // int64 with LeadingInteger
        const char* int32; // int32 loose
        const char* real; // real with NumericText
        const char* flag; // boolean with NumberTruth | FlagWords
        const char* truth; // boolean with LeadingTruth
        const char* exact; // exactNumber with NumericText
    } cases[] = {
        { nullptr, "-", "-", "-", "-", "-", "-", "-", "-", "-" },
        { "null", "-", "-", "-", "-", "-", "-", "-", "-", "-" },
        { "true", "\"true\"", "-", "1", "-", "1", "-", "T", "T", "-" },
        { "false", "\"false\"", "-", "0", "-", "0", "-", "F", "F", "-" },
        { "7", "\"7\"", "7", "7", "7", "7", "7", "T", "-", "\"7\"" },
        { "-7.0", "\"-7\"", "-7", "-7", "-7", "-7", "-7", "T", "-", "\"-7\"" },
        { "0", "\"0\"", "0", "0", "0", "0", "0", "F", "-", "\"0\"" },
        { "7.5", "\"7.5\"", "-", "7", "7", "7", "7.5", "T", "-", "\"7.5\"" },
        { "0.1", "\"0.1\"", "-", "0", "0", "0", "0.10000000000000001", "T", "-", "\"0.1\"" },
        { "9007199254740993", "\"9007199254740993\"", "9007199254740993", "9007199254740993", "9007199254740993", "-",
            "9007199254740992", "T", "-", "\"9007199254740993\"" }, // 2^53 + 1 kept exactly
        { "-9223372036854775808", "\"-9223372036854775808\"", "-9223372036854775808", "-9223372036854775808",
            "-9223372036854775808", "-", "-9.2233720368547758e+18", "T", "-", "\"-9223372036854775808\"" },
        { "4294967301", "\"4294967301\"", "4294967301", "4294967301", "4294967301", "-", "4294967301", "T", "-",
            "\"4294967301\"" }, // beyond 32 bits: refused, not wrapped
        { "1e30", "\"1e+30\"", "-", "-", "-", "-", "1e+30", "T", "-", "\"1e+30\"" },
        { "\"12\"", "\"12\"", "-", "12", "12", "12", "12", "-", "T", "\"12\"" },
        { "\" -12 \"", "\" -12 \"", "-", "-12", "-12", "-12", "-12", "-", "T", "\"-12\"" },
        { "\"12ab\"", "\"12ab\"", "-", "-", "12", "-", "-", "-", "T", "-" },
        { "\"7.5\"", "\"7.5\"", "-", "-", "7", "-", "7.5", "-", "T", "\"7.5\"" },
        { "\"abc\"", "\"abc\"", "-", "-", "0", "-", "-", "-", "F", "-" },
        { "\"\"", "\"\"", "-", "-", "0", "-", "-", "-", "F", "-" },
        { "\" TRUE \"", "\" TRUE \"", "-", "-", "0", "-", "-", "T", "T", "-" },
        { "\"yes\"", "\"yes\"", "-", "-", "0", "-", "-", "-", "T", "-" },
        { "\"99999999999999999999\"", "\"99999999999999999999\"", "-", "-", "9223372036854775807", "-", "1e+20", "-",
            "T", "\"99999999999999999999\"" },
        { "{\"a\":1}", "\"{\"a\":1}\"", "-", "-", "-", "-", "-", "-", "-", "-" },
        { "[1,\"x\",true,null]", "\"[1,\"x\",true,null]\"", "-", "-", "-", "-", "-", "-", "-", "-" },
    };
    for (const auto& c : cases) {
        QJsonObject record;
        if (c.json)
            record = QJsonDocument::fromJson(QByteArray("{\"k\":") + c.json + "}").object();
        const QString k = QStringLiteral("k");
        const char* what = c.json ? c.json : "(missing)";
        EXPECT_EQ(shown(text(record, k)), QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(shown(int64(record, k)), QString::fromUtf8(c.strictInt)) << what;
        EXPECT_EQ(shown(int64(record, k, loose)), QString::fromUtf8(c.looseInt)) << what;
        EXPECT_EQ(shown(int64(record, k, LeadingInteger | WholePart)), QString::fromUtf8(c.leading)) << what;
        EXPECT_EQ(shown(int32(record, k, loose)), QString::fromUtf8(c.int32)) << what;
        EXPECT_EQ(shown(real(record, k, NumericText)), QString::fromUtf8(c.real)) << what;
        EXPECT_EQ(shown(boolean(record, k, NumberTruth | FlagWords)), QString::fromUtf8(c.flag)) << what;
        EXPECT_EQ(shown(boolean(record, k, LeadingTruth)), QString::fromUtf8(c.truth)) << what;
        EXPECT_EQ(shown(exactNumber(record, k, NumericText)), QString::fromUtf8(c.exact)) << what;
        EXPECT_EQ(present(record, k), c.json && QByteArray(c.json) != "null") << what;
    }
}

TEST(JsonRead, KindsListsAndContainers)
{
    const QJsonObject o
        = QJsonDocument::fromJson(R"({"t":"x","n":2.5,"b":true,"l":[1,"a",false,{}],"o":{"z":1}})").object();
    EXPECT_EQ(shown(text(o, QStringLiteral("n"), Strings)), QStringLiteral("-"));
    EXPECT_EQ(shown(text(o, QStringLiteral("b"), Strings | Numbers)), QStringLiteral("-"));
    EXPECT_EQ(shown(text(o, QStringLiteral("b"), BoolDigits)), QStringLiteral("\"1\""));
    EXPECT_EQ(shown(text(o, QStringLiteral("o"), Strings | Numbers | Bools)), QStringLiteral("-"));
    EXPECT_EQ(
        shown(text(o, QStringLiteral("l"), Strings | Numbers | BoolDigits | JoinedList)), QStringLiteral("\"1,a,0,\""));
    EXPECT_EQ(shown(textList(o.value(QStringLiteral("l")))), QStringLiteral("[1|a|false|]"));
    EXPECT_EQ(shown(textList(o.value(QStringLiteral("t")))), QStringLiteral("[x]"));
    EXPECT_EQ(shown(textList(o.value(QStringLiteral("n")))), QStringLiteral("-"));
    EXPECT_EQ(object(o, QStringLiteral("o"))->value(QStringLiteral("z")).toInt(), 1);
    EXPECT_FALSE(object(o, QStringLiteral("l")));
    EXPECT_EQ(array(o, QStringLiteral("l"))->size(), 4);
    EXPECT_FALSE(array(o, QStringLiteral("t")));
    EXPECT_EQ(firstOf(o, { QStringLiteral("none"), QStringLiteral("n"), QStringLiteral("t") }).toDouble(), 2.5);
    EXPECT_TRUE(firstOf(o, { QStringLiteral("none") }).isUndefined());
    EXPECT_EQ(numberText(1e21), QStringLiteral("1e+21"));
    EXPECT_EQ(numberText(-0.0), QStringLiteral("0"));
}
