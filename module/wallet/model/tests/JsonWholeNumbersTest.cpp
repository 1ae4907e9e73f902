// Whole numbers read from JSON numbers: exact within 64 bits, refused outside
// them (the edges of qint64 included) and for anything that is not a number.
#include "os/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(JsonWholeNumbers, AreExactInRangeAndRefusedOutside)
{
    const struct {
        const char* json;
        std::optional<qint64> expected;
    } cases[] = {
        { "12", 12 },
        { "-7.9", -7 },
        { "0.5", 0 },
        { "9007199254740993", Q_INT64_C(9007199254740993) },
        { "9223372036854775807", std::numeric_limits<qint64>::max() },
        { "-9223372036854775808", std::numeric_limits<qint64>::min() },
        { "9223372036854775808", std::nullopt },
        { "-9223372036854777856", std::nullopt },
        { "1e30", std::nullopt },
        { "-1e30", std::nullopt },
        { "1e400", std::nullopt },
        { "\"5\"", std::nullopt },
        { "true", std::nullopt },
        { "null", std::nullopt },
        { "[1]", std::nullopt },
    };
    for (const auto& c : cases) {
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0);
        EXPECT_EQ(JsonRead::int64(value, JsonRead::WholePart), c.expected) << c.json;
    }
}
