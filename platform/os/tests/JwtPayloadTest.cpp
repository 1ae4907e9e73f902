// The payload of a JWT-shaped token, as the host and the module read it: three
// parts, a base64url middle with or without its padding, JSON of an object.
#include "os/JwtPayload.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QString b64(const QByteArray& bytes, bool padded = false)
{
    return QString::fromLatin1(bytes.toBase64(
        padded ? QByteArray::Base64UrlEncoding : QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

TEST(JwtPayload, DecodesTheMiddlePart)
{
    struct Case {
        const char* name;
        QString token;
        QByteArray json;
    };
    const Case cases[] = {
        // RFC 7519's example token (section 3.1): its claims, unpadded.
        { "the RFC example",
            QStringLiteral(
                "eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9."
                "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ."
                "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            R"({"iss":"joe","exp":1300819380,"http://example.com/is_root":true})" },
        { "needing one pad", "h." + b64(R"({"exp":12})") + ".s", R"({"exp":12})" },
        { "needing two pads", "h." + b64(R"({"exp":123})") + ".s", R"({"exp":123})" },
        { "already padded", "h." + b64(R"({"exp":123})", true) + ".s", R"({"exp":123})" },
        { "with - and _", "h." + b64(R"({"sub":"??>>","exp":5})") + ".s", R"({"sub":"??>>","exp":5})" },
        { "empty header and signature", ".e30.", "{}" },
    };
    for (const Case& c : cases) {
        QString error;
        const auto payload = JwtPayload::decode(c.token, &error);
        ASSERT_TRUE(payload) << c.name << ": " << error.toStdString();
        EXPECT_EQ(*payload, QJsonDocument::fromJson(c.json).object()) << c.name;
    }
}

TEST(JwtPayload, RefusesWithAReasonThatHoldsNoneOfTheToken)
{
    struct Case {
        const char* name;
        QString token;
        const char* error; // the start of it
    };
    const Case cases[] = {
        { "two parts", "a.b", "not a JWT" },
        { "four parts", "a.e30.b.c", "not a JWT" },
        { "empty", "", "not a JWT" },
        { "not base64", "h.***.s", "payload is not base64url" },
        { "the standard alphabet's +", "h." + b64("{}").replace(0, 1, "+") + ".s", "payload is not base64url" },
        { "a length no encoding has", "h.e30xx.s", "" },
        { "not JSON", "h." + b64("plain") + ".s", "" },
        { "a JSON array", "h." + b64("[1]") + ".s", "payload is not an object" },
        { "a JSON number", "h." + b64("7") + ".s", "" },
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(JwtPayload::decode(c.token, &error), std::nullopt) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(!c.token.isEmpty() && error.contains(c.token)) << c.name;
    }
    EXPECT_EQ(JwtPayload::decode(QStringLiteral("a.b")), std::nullopt) << "no error asked for";
}
