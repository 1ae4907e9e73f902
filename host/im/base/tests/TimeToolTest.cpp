#include "im/base/TimeTool.h"

#include "harness/TestSupport.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
const QTimeZone kShanghai("Asia/Shanghai");

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kShanghai);
}

// Device time zone and language for the length of a test.
class Device {
public:
    explicit Device(QLocale::Language language)
    {
        TimeTool::setDeviceTimeZoneForTesting(kShanghai);
        QLocale::setDefault(QLocale(language));
    }
    ~Device()
    {
        TimeTool::setDeviceTimeZoneForTesting(std::nullopt);
        QLocale::setDefault(QLocale::system());
    }
};
}

TEST(TimeTool, ChatTimeLabels)
{
    struct Case {
        QDateTime now;
        QDateTime date;
        bool includeTime;
        bool segment;
        QLocale::Language language;
        QString expected;
    };
    const QDateTime wed = at(2024, 3, 13, 15, 30); // a Wednesday
    const Case cases[] = {
        // today: the time alone, the day part on a Chinese device whatever the flags
        { wed, at(2024, 3, 13, 9, 5), false, false, QLocale::Chinese, QStringLiteral("上午09:05") },
        { wed, at(2024, 3, 13, 9, 5), true, false, QLocale::English, QStringLiteral("09:05") },
        { wed, at(2024, 3, 12, 20, 0), true, true, QLocale::Chinese, QStringLiteral("昨天 晚上20:00") },
        { wed, at(2024, 3, 12, 20, 0), true, true, QLocale::English, QStringLiteral("昨天 20:00") },
        { wed, at(2024, 3, 12, 0, 1), false, false, QLocale::English, QStringLiteral("昨天") },
        { wed, at(2024, 3, 11, 8, 0), false, false, QLocale::Chinese, QStringLiteral("前天") },
        { wed, at(2024, 3, 7, 10, 0), false, false, QLocale::English, QStringLiteral("星期四") },
        { wed, at(2024, 3, 10, 10, 0), true, false, QLocale::English, QStringLiteral("星期日 10:00") },
        { wed, at(2024, 3, 5, 10, 0), false, false, QLocale::Chinese, QStringLiteral("3月5日") },
        { wed, at(2024, 3, 5, 10, 0), true, true, QLocale::English, QStringLiteral("3/5 10:00") },
        // 7 days and 1 hour ago exactly shows the date; one second less the weekday
        { wed, wed.addSecs(-608400), false, false, QLocale::English, QStringLiteral("3/6") },
        { wed, wed.addSecs(-608399), false, false, QLocale::English, QStringLiteral("星期三") },
        // another calendar year wins over "yesterday"
        { at(2024, 1, 1, 10, 0), at(2023, 12, 31, 23, 0), false, false, QLocale::Chinese, QStringLiteral("23/12/31") },
        { at(2024, 1, 1, 10, 0), at(2023, 12, 31, 23, 0), true, true, QLocale::Chinese,
            QStringLiteral("23/12/31 晚上23:00") },
    };
    for (const Case& c : cases) {
        testsupport::VirtualTime time(c.now.toMSecsSinceEpoch());
        Device device(c.language);
        // the label is the same for any representation of the moment
        EXPECT_EQ(TimeTool::getTimeStringAutoShort2(c.date.toUTC(), c.includeTime, c.segment), c.expected)
            << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(TimeTool, DayPartWords)
{
    const std::pair<const char*, const char*> cases[] = {
        { "00:00", "凌晨" },
        { "06:59", "凌晨" },
        { "07:00", "上午" },
        { "12:59", "上午" },
        { "13:00", "中午" },
        { "13:59", "中午" },
        { "14:00", "下午" },
        { "18:59", "下午" },
        { "19:00", "晚上" },
        { "23:59", "晚上" },
        { "ab:cd", "凌晨" },
        { "24:00", "" },
        { "1", "" },
        { "", "" },
        { "7:30", "上午" },
        { "9:05", "上午" },
        { "2:15", "凌晨" },
    };
    for (const auto& [hhmm, word] : cases)
        EXPECT_EQ(TimeTool::getTimeSegmentStr(QString::fromUtf8(hhmm)), QString::fromUtf8(word)) << hhmm;
}

TEST(TimeTool, Durations)
{
    const std::pair<const char*, int> names[] = {
        { "1500_0123456789abcdef.amr", 1 },
        { "2999_x.amr", 2 },
        { "350_x.amr", 1 },
        { "61000_x.amr", 61 },
        { "voice.amr", 0 },
        { "", 0 },
    };
    for (const auto& [name, seconds] : names)
        EXPECT_EQ(TimeTool::getDurationFromVoiceFileName(QString::fromLatin1(name)), seconds) << name;

    EXPECT_EQ(TimeTool::getVoiceDurationHuman(7), QStringLiteral("7''"));
    EXPECT_EQ(TimeTool::getVoiceDurationHuman(-3), QStringLiteral("0''"));

    const std::pair<int, const char*> mmss[]
        = { { 75, "1:15" }, { 5, "0:05" }, { 0, "0:00" }, { 3600, "60:00" }, { -1, "00:00" } };
    for (const auto& [seconds, text] : mmss)
        EXPECT_EQ(TimeTool::getMMSSFromSS(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(TimeTool, UnitConversionsTruncate)
{
    const qint64 second = 1'700'000'000;
    EXPECT_EQ(TimeTool::convertJavaTimestampToiOSDate(QStringLiteral("1700000000999")).toSecsSinceEpoch(), second);
    EXPECT_EQ(TimeTool::convertJavaTimestampToiOSDate(qlonglong(1'700'000'000'999)).toMSecsSinceEpoch(), second * 1000);
    EXPECT_EQ(TimeTool::convertIOSTimestampStrToiOSDate(QStringLiteral("1700000000.9")).toSecsSinceEpoch(), second);
    EXPECT_EQ(TimeTool::convertIOSTimestampStrToiOSDate(1'700'000'000.9).toSecsSinceEpoch(), second);
    for (const QVariant& none : { QVariant(), QVariant(QStringLiteral("soon")) }) {
        EXPECT_FALSE(TimeTool::convertJavaTimestampToiOSDate(none).isValid());
        EXPECT_FALSE(TimeTool::convertIOSTimestampStrToiOSDate(none).isValid());
        EXPECT_TRUE(TimeTool::convertJavaTimestampToiOSTimeStr(none, QStringLiteral("HH:mm")).isNull());
    }

    const QDateTime d = QDateTime::fromMSecsSinceEpoch(second * 1000 + 999);
    EXPECT_EQ(TimeTool::getIOSTimeStamp_l(d), second);
    EXPECT_DOUBLE_EQ(TimeTool::getIOSTimeStamp(d), second + 0.999);
    EXPECT_EQ(TimeTool::getTimeStampWithMillisecond_l(d), second * 1000 + 999);

    testsupport::VirtualTime time(second * 1000 + 500);
    Device device(QLocale::English);
    EXPECT_EQ(TimeTool::getIOSDefaultTimeStamp_l(), second);
    EXPECT_EQ(TimeTool::getCurrentDatePartStr(), QStringLiteral("2023-11-15"));
    EXPECT_EQ(TimeTool::getCurrentTimePartStr(), QStringLiteral("06:13"));
    EXPECT_EQ(TimeTool::getTimeString(QDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        QStringLiteral("2023-11-15 06:13:20"));
    EXPECT_EQ(TimeTool::convertJavaTimestampToiOSTimeStr(QStringLiteral("1700000000999"), QStringLiteral("HH:mm:ss")),
        QStringLiteral("06:13:20"));
}

// The system's zone is kept once asked, and asked again after a change notice
// or when the app comes back to the foreground.
TEST(TimeTool, SystemZoneFollowsChanges)
{
    const QByteArray savedTz = qgetenv("TZ");
    const auto restore = qScopeGuard([&] {
        if (savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedTz);
        TimeTool::systemTimeZoneChanged();
    });
    const auto systemZoneBecomes = [](const char* tz) {
        qputenv("TZ", tz);
        return QTimeZone::systemTimeZone().id() == QByteArray(tz);
    };
    ASSERT_TRUE(systemZoneBecomes("Asia/Tokyo"));
    TimeTool::systemTimeZoneChanged();
    EXPECT_EQ(TimeTool::deviceTimeZone().id(), "Asia/Tokyo");

    ASSERT_TRUE(systemZoneBecomes("Europe/Berlin"));
    EXPECT_EQ(TimeTool::deviceTimeZone().id(), "Asia/Tokyo") << "kept, not asked per call";
    TimeTool::systemTimeZoneChanged();
    EXPECT_EQ(TimeTool::deviceTimeZone().id(), "Europe/Berlin");

    ASSERT_TRUE(systemZoneBecomes("America/Chicago"));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(TimeTool::deviceTimeZone().id(), "Europe/Berlin");
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(TimeTool::deviceTimeZone().id(), "America/Chicago");
}
