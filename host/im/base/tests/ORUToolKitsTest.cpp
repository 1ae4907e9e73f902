#include "im/base/ORUToolKits.h"

#include "harness/TestSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/base/md5.h"
#include "os/Network.h"

#include <gtest/gtest.h>
#include <limits>

TEST(ORUToolKits, ToJsonOfAnyValue)
{
    EXPECT_TRUE(ORUToolKits::toJSON(QVariant()).isNull());
    EXPECT_EQ(ORUToolKits::toJSON(QVariant(QStringLiteral("not {json"))), QStringLiteral("not {json"));
    EXPECT_EQ(ORUToolKits::toJSON(QVariant(QByteArray("字节"))), QStringLiteral("字节"));
    EXPECT_EQ(ORUToolKits::toJSON(
                  QVariant(QVariantMap { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), QStringLiteral("中") } })),
        QStringLiteral(R"({"a":1,"b":"中"})"));
    EXPECT_EQ(ORUToolKits::toJSON(QVariant(QVariantList { 1, true, QVariant() })), QStringLiteral("[1,true,null]"));

    auto a = std::make_shared<UserEntity>();
    a->setUser_uid(QStringLiteral("1"));
    EXPECT_EQ(ORUToolKits::toJSONForObjectsArray(QList<std::shared_ptr<UserEntity>> { a }),
        QStringLiteral(R"([{"liveStatus":0,"user_uid":"1"}])"));
    EXPECT_EQ(ORUToolKits::toJSONBytesWithObjectsArray(QList<std::shared_ptr<UserEntity>> { a }),
        QByteArray(R"([{"liveStatus":0,"user_uid":"1"}])"));
}

TEST(ORUToolKits, ValuesJsonCannotCarryAreReportedNotDropped)
{
    testsupport::LogCapture log;
    const QVariantMap bad { { QStringLiteral("n"), std::numeric_limits<double>::quiet_NaN() } };
    EXPECT_TRUE(ORUToolKits::toJSONBytesWithDictionary(bad).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("【IMCORE】将字典对象转成JSON数据时出错了：")));
    const QVariantList badList { QVariant::fromValue(std::make_shared<UserEntity>()) };
    EXPECT_TRUE(ORUToolKits::toJSONBytesWithArray(badList).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("【IMCORE】将数组对象转成JSON数据时出错了：")));
}

TEST(ORUToolKits, ParsingAndChecks)
{
    EXPECT_EQ(
        ORUToolKits::fromJSONBytesToDictionary(R"({"a":[1,2]})").toMap().value(QStringLiteral("a")).toList().size(), 2);
    EXPECT_EQ(ORUToolKits::fromJSONBytesToDictionary("[1]").toList().size(), 1);
    for (const QByteArray& bad : { QByteArray(), QByteArray(""), QByteArray("{"), QByteArray("12") })
        EXPECT_FALSE(ORUToolKits::fromJSONBytesToDictionary(bad).isValid()) << bad.constData();
    EXPECT_FALSE(ORUToolKits::fromDictionaryToObject<UserEntity>(QVariant(QVariantList {})));

    EXPECT_TRUE(ORUToolKits::isString(QVariant(QStringLiteral(""))));
    EXPECT_FALSE(ORUToolKits::isString(QVariant(1)));
    EXPECT_TRUE(ORUToolKits::isHttps(QStringLiteral("HTTPS://host/x")));
    EXPECT_FALSE(ORUToolKits::isHttps(QStringLiteral("http://host")));
    EXPECT_FALSE(ORUToolKits::isHttps(QStringLiteral(" https://host")));

    // large whole numbers keep all their digits, fractions their shortest form
    const auto user
        = ORUToolKits::fromJSON<UserEntity>(QStringLiteral(R"({"ex10":1700000000123,"ex11":1.5,"ex12":-0.25})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->ex10(), QStringLiteral("1700000000123"));
    EXPECT_EQ(user->ex11(), QStringLiteral("1.5"));
    EXPECT_EQ(user->ex12(), QStringLiteral("-0.25"));
}

TEST(ORUToolKits, RequestSetUp)
{
    net::Request request(QUrl(QStringLiteral("https://im.example/sparrowtalk-pro/x")));
    ORUToolKits::setupHttps(&request);
    EXPECT_TRUE(request.rawHeaders().isEmpty());
    ORUToolKits::setupHttps(nullptr);

    ORUToolKits::setupAuthorization(&request);
    EXPECT_FALSE(request.hasRawHeader("Authorization")) << "nobody logged in";
    auto user = std::make_shared<UserEntity>();
    user->setToken(QStringLiteral("tok-123"));
    IMClientHooks::setLocalUserProvider([user] { return user; });
    ORUToolKits::setupAuthorization(&request);
    IMClientHooks::setLocalUserProvider({});
    EXPECT_EQ(request.rawHeader("Authorization"), QByteArray("tok-123"));
}

TEST(md5, KnownAnswers)
{
    // RFC 1321, appendix A.5
    const std::pair<const char*, const char*> cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& [input, digest] : cases)
        EXPECT_EQ(md5::md5HashOfData(QByteArray(input)), QString::fromLatin1(digest)) << input;
    EXPECT_TRUE(md5::md5HashOfData(QByteArray()).isNull());
}
