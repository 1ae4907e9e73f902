// Frames, packets and content records in their JSON form, without a socket.
#include "im/core/ConfigEntity.h"
#include "im/core/KeepAliveDaemon.h"
#include "im/core/PKeepAlive.h"
#include "im/core/ProtocalFactory.h"
#include "im/core/TCPFrameCodec.h"
#include "im/core/TCPUtils.h"
#include "im/core/ToolKits.h"
#include "os/Network.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>

namespace {
QJsonObject jsonOf(const Protocal& p)
{
    return QJsonDocument::fromJson(p.toBytes()).object();
}
QJsonObject jsonOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
}

TEST(TCPFrameCodec, FramesAreABigEndianLengthThenTheBody)
{
    const QByteArray body(300, 'x');
    const QByteArray frame = TCPFrameCodec::encodeFrame(body);
    ASSERT_EQ(frame.size(), 304);
    EXPECT_EQ(frame.left(4), QByteArray::fromHex("0000012c"));
    EXPECT_EQ(frame.mid(4), body);
    EXPECT_EQ(TCPFrameCodec::decodeBodyLength(frame.left(4)), 300);
    EXPECT_TRUE(TCPFrameCodec::encodeFrame({}).isEmpty());
    EXPECT_EQ(TCPFrameCodec::decodeBodyLength({}), 0);
    EXPECT_EQ(TCPFrameCodec::decodeBodyLength(QByteArray::fromHex("ffffffff")), -1);
}

TEST(TCPFrameCodec, AcceptsBodyLengthsFromOneToTheMaximum)
{
    const qint32 saved = TCPFrameCodec::getTCP_FRAME_MAX_BODY_LENGTH();
    TCPFrameCodec::setTCP_FRAME_MAX_BODY_LENGTH(61440);
    const struct {
        qint32 length;
        bool accepted;
    } cases[] = { { 0, false }, { 1, true }, { 61440, true }, { 61441, false }, { -1, false },
        { std::numeric_limits<qint32>::min(), false } };
    for (const auto& c : cases)
        EXPECT_EQ(TCPFrameCodec::isValidBodyLength(c.length), c.accepted) << c.length;
    TCPFrameCodec::setTCP_FRAME_MAX_BODY_LENGTH(saved);
}

TEST(Protocal, PacketsBuiltForSendingCarryAFreshUpperCaseFingerprint)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    PLoginInfo info;
    info.loginUserId = QStringLiteral("42");
    info.loginToken = QStringLiteral("t");
    const Protocal packets[]
        = { ProtocalFactory::createPLoginInfo(info), ProtocalFactory::createPKeepAlive(QStringLiteral("42")),
              ProtocalFactory::createPLoginoutInfo(QStringLiteral("42")),
              ProtocalFactory::createCommonData(QStringLiteral("hi"), QStringLiteral("42"), QStringLiteral("43"), 3) };
    QSet<QString> seen;
    for (const Protocal& p : packets) {
        ASSERT_TRUE(p.getFp().has_value()) << p.getType();
        EXPECT_TRUE(uuid.match(*p.getFp()).hasMatch()) << p.getFp()->toStdString();
        EXPECT_TRUE(p.isQoS());
        EXPECT_EQ(p.getTo(), p.getType() == 2 ? QStringLiteral("43") : QStringLiteral("0"));
        seen.insert(*p.getFp());
    }
    EXPECT_EQ(seen.size(), 4);
    EXPECT_NE(*ProtocalFactory::createPKeepAlive(QStringLiteral("42")).getFp(),
        *ProtocalFactory::createPKeepAlive(QStringLiteral("42")).getFp());
}

TEST(Protocal, JsonFormLeavesOutRetryCountAndUnsetTexts)
{
    Protocal p = ProtocalFactory::createCommonData(QStringLiteral("body"), QStringLiteral("1"), QStringLiteral("2"), 3);
    p.increaseRetryCount();
    p.increaseRetryCount();
    const QJsonObject o = jsonOf(p);
    const QStringList keys = o.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
        (QSet<QString> { "bridge", "type", "dataContent", "from", "to", "fp", "QoS", "typeu", "sm" }));
    EXPECT_EQ(o.value("sm").toInteger(), -1);
    EXPECT_FALSE(p.toMutableDictionary(true).contains("retryCount"));
    EXPECT_EQ(p.toMutableDictionary(false).value("retryCount").toInt(), 2);
    const Protocal copy = p.clone();
    EXPECT_EQ(copy.getRetryCount(), 0);
    EXPECT_EQ(copy.getFp(), p.getFp());
    EXPECT_EQ(copy.getDataContent(), p.getDataContent());

    const QJsonObject logout = jsonOf(ProtocalFactory::createPLoginoutInfo(QStringLiteral("1")));
    EXPECT_FALSE(logout.contains("dataContent"));
    EXPECT_EQ(logout.value("type").toInt(), 3);

    const QJsonObject keepAlive = jsonOf(ProtocalFactory::createPKeepAlive(QStringLiteral("1")));
    ASSERT_TRUE(keepAlive.value("dataContent").isString()) << "content records travel as JSON text";
    EXPECT_TRUE(jsonOf(keepAlive.value("dataContent").toString()).isEmpty());

    PLoginInfo info;
    info.loginUserId = QStringLiteral("1");
    const QJsonObject login = jsonOf(ProtocalFactory::create(info));
    EXPECT_FALSE(login.contains("extra"));
    EXPECT_EQ(login.value("firstLoginTime").toInteger(), 0);
}

// Packets are written directly, not through a JSON document: the bytes stay
// those of the document, whatever the texts hold.
TEST(Protocal, BytesAreThoseOfItsJsonDocumentForAnyText)
{
    const QString lone = QString(QChar(0xd800)) + QStringLiteral("x");
    const QString texts[] = { QString(), QStringLiteral("plain"), QStringLiteral("{\"m\":\"a \\\"quote\\\"\"}"),
        QStringLiteral("back\\slash / slash"), QStringLiteral("tab\tnew\nline\rcr\bbs\fff"),
        QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), QStringLiteral("中文 é ü"),
        QString::fromUtf8("emoji \xF0\x9F\x98\x80 end"), lone, QString(QChar(0xdc00)) };
    for (const QString& text : texts) {
        for (const bool qos : { true, false }) {
            Protocal p = Protocal::initWithType(2, text, text.isEmpty() ? QStringLiteral("1") : text,
                QStringLiteral("9"), qos, qos ? std::optional<QString>(text) : std::nullopt, !qos, 3);
            p.setSm(qos ? 1'700'000'000'123LL : -1);
            EXPECT_EQ(p.toBytes(), QJsonDocument(p.toJsonObject()).toJson(QJsonDocument::Indented))
                << text.toStdString();
        }
        Protocal none = Protocal::initWithType(4, std::nullopt, text, text, false, std::nullopt, -1);
        none.setSm(std::numeric_limits<qint64>::max());
        EXPECT_EQ(none.toBytes(), QJsonDocument(none.toJsonObject()).toJson(QJsonDocument::Indented))
            << text.toStdString();
    }
}

TEST(Protocal, AckCarriesTheFingerprintAsContentAndTheBridgeFlag)
{
    for (bool bridge : { false, true }) {
        const QJsonObject ack = jsonOf(ProtocalFactory::createRecivedBack(
            QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("FP-X"), bridge));
        EXPECT_EQ(ack.value("type").toInt(), 4);
        EXPECT_EQ(ack.value("dataContent").toString(), "FP-X");
        EXPECT_FALSE(ack.contains("fp"));
        EXPECT_FALSE(ack.value("QoS").toBool(true));
        EXPECT_EQ(ack.value("typeu").toInt(), -1);
        EXPECT_EQ(ack.value("bridge").toBool(!bridge), bridge);
        EXPECT_EQ(ack.value("from").toString(), "2");
        EXPECT_EQ(ack.value("to").toString(), "1");
    }
}

TEST(Protocal, ReadingFollowsDefaultsAndRefusesWrongKinds)
{
    const auto p = ProtocalFactory::parse(
        R"({"type":2,"dataContent":"x","fp":null,"QoS":true,"newKey":[1],"sm":9007199254740993})");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->getType(), 2);
    EXPECT_FALSE(p->getFp().has_value()) << "null reads as absent";
    EXPECT_EQ(p->getFrom(), "-1");
    EXPECT_EQ(p->getTypeu(), -1);
    EXPECT_EQ(p->getSm(), 9007199254740993LL) << "64-bit values keep every digit";

    const char* bad[] = { "", "not json", "[1,2]", "null", R"("text")", R"({"type":"2"})", R"({"type":2.5})",
        R"({"QoS":1})", R"({"fp":5})", R"({"from":{}})", R"({"type":4294967296})" };
    for (const char* body : bad) {
        QString error;
        EXPECT_FALSE(ProtocalFactory::parse(body, &error).has_value()) << body;
        EXPECT_FALSE(error.isEmpty()) << body;
    }
}

TEST(ProtocalFactory, ContentRecordsReadTheirDefaultsWhenKeysAreMissing)
{
    EXPECT_EQ(ProtocalFactory::parsePLoginInfoResponse("{}")->code, 0);
    EXPECT_EQ(
        ProtocalFactory::parsePLoginInfoResponse(R"({"code":1025,"firstLoginTime":1700000000123})")->firstLoginTime,
        1700000000123LL);
    EXPECT_EQ(ProtocalFactory::parsePErrorResponse("{}")->errorCode, -1);
    EXPECT_EQ(ProtocalFactory::parsePKickoutInfo(R"({"reason":"r"})")->code, -1);
    EXPECT_EQ(ProtocalFactory::parsePKickoutInfo(R"({"code":2,"other":true})")->code, 2);
    EXPECT_FALSE(ProtocalFactory::parsePLoginInfoResponse(R"({"code":"0"})").has_value());
    EXPECT_FALSE(ProtocalFactory::parsePErrorResponse("oops").has_value());
    EXPECT_TRUE(ProtocalFactory::parsePKeepAliveResponse(R"({"anything":1})").has_value());
}

namespace {
// Writes a record through every generic path and reads it back.
template <class Record> void expectRoundTrips(const Record& record)
{
    const QJsonObject expected = record.toJsonObject();
    const QString text = ProtocalFactory::create(record);
    EXPECT_EQ(ProtocalFactory::parseObject<Record>(text)->toJsonObject(), expected) << text.toStdString();
    EXPECT_EQ(ProtocalFactory::parse<Record>(text.toUtf8())->toJsonObject(), expected) << text.toStdString();
    const QVariantMap map = ToolKits::toMutableDictionary(record);
    EXPECT_EQ(ToolKits::fromDictionaryToObject<Record>(map)->toJsonObject(), expected) << text.toStdString();
}
}

TEST(ProtocalFactory, EveryRecordReadsBackWhatWasWrittenAndRefusesWrongKinds)
{
    PLoginInfo login;
    login.loginUserId = QStringLiteral("42");
    login.loginToken = QStringLiteral("t");
    login.extra = QStringLiteral("x");
    login.firstLoginTime = 1700000000123LL;
    expectRoundTrips(login);
    expectRoundTrips(PLoginInfoResponse { 1025, 1700000000123LL });
    expectRoundTrips(PErrorResponse { 301, QStringLiteral("not logged in") });
    expectRoundTrips(PKickoutInfo { 2, std::nullopt });
    expectRoundTrips(PKeepAlive {});

    QString error;
    EXPECT_FALSE(ToolKits::fromDictionaryToObject<PKickoutInfo>({ { "code", "1" } }, &error).has_value());
    EXPECT_TRUE(error.contains("code")) << error.toStdString();
    EXPECT_FALSE(ProtocalFactory::parseObject<PErrorResponse>(QStringLiteral("[301]")).has_value());
    EXPECT_FALSE(ProtocalFactory::parse<PLoginInfo>(R"({"loginToken":7})").has_value());
}

TEST(ConfigEntity, SenseModeSetsKeepAliveTimingOnlyForKnownModes)
{
    ConfigEntity::setSenseMode(1);
    EXPECT_EQ(KeepAliveDaemon::getKEEP_ALIVE_INTERVAL(), 5000);
    EXPECT_EQ(KeepAliveDaemon::getNETWORK_CONNECTION_TIME_OUT(), 8000);
    for (int mode : { 7, -1 }) {
        ConfigEntity::setSenseMode(mode);
        EXPECT_EQ(KeepAliveDaemon::getKEEP_ALIVE_INTERVAL(), 5000) << mode;
        EXPECT_EQ(KeepAliveDaemon::getNETWORK_CONNECTION_TIME_OUT(), 8000) << mode;
    }
    ConfigEntity::setSenseMode(6);
    EXPECT_EQ(KeepAliveDaemon::getKEEP_ALIVE_INTERVAL(), 120000);
    EXPECT_EQ(KeepAliveDaemon::getNETWORK_CONNECTION_TIME_OUT(), 125000);
    ConfigEntity::setSenseMode(1);
}

TEST(KeepAliveDaemon, TimerPeriodsAreWholeSeconds)
{
    const struct {
        qint64 ms, period;
    } cases[] = { { 5000, 5000 }, { 2000, 2000 }, { 2500, 2000 }, { 8999, 8000 }, { 400, 1000 } };
    for (const auto& c : cases)
        EXPECT_EQ(wholeSecondPeriodMs(c.ms), c.period) << c.ms;
}

TEST(TCPUtils, WritesNothingWithoutAConnectedSocketOrABody)
{
    net::TcpSocket unconnected;
    EXPECT_FALSE(TCPUtils::send(nullptr, "{}"));
    EXPECT_FALSE(TCPUtils::send(&unconnected, {}));
    EXPECT_FALSE(TCPUtils::send(&unconnected, "{}"));
}
