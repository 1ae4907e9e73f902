// The host's meeting records as the meeting server's JSON makes them.
#include "meeting/meeting/MeetingInfo.h"

#include "harness/TestSupport.h"
#include "os/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

TEST(MeetingInfo, ReadsTheServersKeysWithTheirFallbacks)
{
    testsupport::VirtualTime time;
    const auto m = MeetingInfo::meetingFromDictionary(json(R"({"id": "m1", "room_id": "r1", "name": "Sync",
        "description": "weekly", "host_id": "42", "host_name": "Ann", "host_avatar": "http://a/1.png",
        "start_time": "1700000000000", "duration": 30, "require_password": 1, "password": "pw", "status": 2,
        "participants": [{"user_id": "42", "nickname": "Ann", "is_host": 1}, "junk", 7, {"user_id": "7"}]})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->meetingId(), "m1");
    EXPECT_EQ(m->roomId(), "r1");
    EXPECT_EQ(m->meetingName(), "Sync");
    EXPECT_EQ(m->meetingDescription(), "weekly");
    EXPECT_EQ(m->hostId(), "42");
    EXPECT_EQ(m->hostName(), "Ann");
    EXPECT_EQ(m->hostAvatar(), "http://a/1.png");
    EXPECT_EQ(m->startTime(), 1700000000000);
    EXPECT_EQ(m->duration(), 30);
    EXPECT_TRUE(m->requirePassword());
    EXPECT_FALSE(m->toDictionary().contains(QStringLiteral("password"))) << "a reply's password is never held";
    EXPECT_EQ(m->status(), 2);
    EXPECT_EQ(m->createTime(), time.clock().nowMs());
    ASSERT_EQ(m->participants().size(), 2);
    EXPECT_TRUE(m->participants()[0]->isHost());
    EXPECT_EQ(m->participants()[1]->userId(), "7");
    EXPECT_EQ(m->participants()[1]->nickname(), "");
    EXPECT_FALSE(m->participants()[1]->avatar());
    EXPECT_FALSE(m->participants()[1]->isHost());
    EXPECT_EQ(m->participants()[1]->joinTime(), time.clock().nowMs());

    // Missing keys and nulls: empty texts, none, 0 and 60 minutes, and not the random id of a fresh record.
    const auto bare = MeetingInfo::meetingFromDictionary(json(R"({"name": null, "participants": {"user_id": "1"}})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->meetingId(), "");
    EXPECT_EQ(bare->roomId(), "");
    EXPECT_EQ(bare->meetingName(), "");
    EXPECT_FALSE(bare->meetingDescription());
    EXPECT_FALSE(bare->hostName());
    EXPECT_EQ(bare->startTime(), 0);
    EXPECT_EQ(bare->duration(), 60);
    EXPECT_FALSE(bare->requirePassword());
    EXPECT_TRUE(bare->participants().isEmpty());
    EXPECT_TRUE(bare->isEnded());

    EXPECT_FALSE(MeetingInfo::meetingFromDictionary(QJsonValue(QStringLiteral("m1"))));
    EXPECT_FALSE(MeetingInfo::meetingFromDictionary(QJsonValue(QJsonArray())));
    EXPECT_FALSE(MeetingInfo::meetingFromDictionary(QJsonValue()));
}

TEST(MeetingInfo, RequirePasswordIsTrueOnlyForOneOrATrueValue)
{
    const struct {
        const char* value;
        bool expected;
    } cases[] = {
        { "1", true },
        { "true", true },
        { "2", false },
        { "0", false },
        { "1.0", true },
        { "\"1\"", true },
        { "\"0\"", false },
        { "\"yes\"", true },
        { "\"\"", false },
        { "false", false },
        { "null", false },
    };
    for (const auto& c : cases) {
        const auto m = MeetingInfo::meetingFromDictionary(
            json(QStringLiteral(R"({"require_password": %1})").arg(QLatin1String(c.value)).toUtf8().constData()));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->requirePassword(), c.expected) << c.value;
    }
}

TEST(MeetingInfo, TimeTestsAroundTheStartAndTheEnd)
{
    testsupport::VirtualTime time;
    const qint64 now = time.clock().nowMs();
    MeetingInfo m;
    m.setDuration(60);
    const struct {
        qint64 start;
        bool ongoing, upcoming, ended;
    } cases[] = {
        { now + 3600000, false, true, false }, // exactly one hour ahead: upcoming
        { now + 3600001, false, false, false }, // a millisecond later: none of the three
        { now + 1, false, true, false }, { now, true, false, false }, // started this millisecond
        { now - 3600000 + 1, true, false, false }, // the last millisecond
        { now - 3600000, false, false, true }, // ended on the minute
    };
    for (const auto& c : cases) {
        m.setStartTime(c.start);
        EXPECT_EQ(m.isOngoing(), c.ongoing) << c.start - now;
        EXPECT_EQ(m.isUpcoming(), c.upcoming) << c.start - now;
        EXPECT_EQ(m.isEnded(), c.ended) << c.start - now;
    }
    EXPECT_EQ(m.endTime(), m.startTime() + 3600000);
}

TEST(MeetingInfo, AFreshRecordAndItsDictionary)
{
    testsupport::VirtualTime time;
    MeetingInfo fresh;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(fresh.meetingId()).hasMatch())
        << fresh.meetingId().toStdString();
    EXPECT_EQ(fresh.roomId(), QString::number(time.clock().nowMs()));
    EXPECT_EQ(fresh.duration(), 60);
    EXPECT_EQ(fresh.createTime(), time.clock().nowMs());

    const QJsonObject written = fresh.toDictionary();
    EXPECT_FALSE(written.contains(QStringLiteral("description")));
    EXPECT_FALSE(written.contains(QStringLiteral("host_name")));
    EXPECT_FALSE(written.contains(QStringLiteral("password")));
    EXPECT_FALSE(written.contains(QStringLiteral("participants")));
    EXPECT_EQ(written.value(QStringLiteral("host_id")), QJsonValue(QString()));
    EXPECT_EQ(written.value(QStringLiteral("duration")).toInt(), 60);
    EXPECT_EQ(written.value(QStringLiteral("require_password")), QJsonValue(false));

    // Read back, a written record is the same record.
    fresh.setMeetingDescription(QStringLiteral("d"));
    fresh.setStartTime(1700000000123);
    const auto again = MeetingInfo::meetingFromDictionary(fresh.toDictionary());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->meetingId(), fresh.meetingId());
    EXPECT_EQ(again->meetingDescription(), "d");
    EXPECT_EQ(again->startTime(), 1700000000123);
}

TEST(MeetingJson, LeadingIntegers)
{
    const struct {
        const char* text;
        qint64 value;
    } cases[] = { { "90", 90 }, { "90abc", 90 }, { "  -5", -5 }, { "abc", 0 }, { "", 0 }, { "+7x", 7 },
        { "99999999999999999999", LLONG_MAX } };
    for (const auto& c : cases)
        EXPECT_EQ(
            JsonRead::int64(QJsonValue(QString::fromLatin1(c.text)), JsonRead::LeadingInteger).value_or(0), c.value)
            << c.text;
}
