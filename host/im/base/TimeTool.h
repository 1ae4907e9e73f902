#pragma once
// Chat time labels and the app's three time units: the platform date
// (QDateTime), whole seconds since 1970 (the message and recent-chat tables) and
// milliseconds since 1970 (the IM server's REST replies and offline messages).
// "Now" is Clock::current(); labels use the device's time zone and locale.
// Safe from any thread; keeps only the system time zone (see deviceTimeZone).
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <optional>

class TimeTool {
public:
    // The chat time label (see the .cpp for the rules).
    static QString getTimeStringAutoShort2(const QDateTime& date, bool mustIncludeTime, bool timeWithSegment);
    // "HH:mm", preceded on a Chinese device by the day-part word when asked.
    static QString getTimeHH24Human(const QDateTime& date, bool timeWithSegment);
    // The day-part word of an "HH:mm" text; empty for a text shorter than 2.
    static QString getTimeSegmentStr(const QString& hhmm);
    // The date (now when invalid) in the pattern.
    static QString getTimeString(const QDateTime& date, const QString& format);
    static QString getCurrentDatePartStr();
    static QString getCurrentTimePartStr();

    static double getTimeStampWithMillisecond(const QDateTime& date);
    static qint64 getTimeStampWithMillisecond_l(const QDateTime& date);
    static QDateTime getIOSDefaultDate();
    static double getIOSDefaultTimeStamp();
    static qint64 getIOSDefaultTimeStamp_l();
    static double getIOSTimeStamp(const QDateTime& date);
    static qint64 getIOSTimeStamp_l(const QDateTime& date);

    static QDateTime convertIOSTimestampToiOSDate(qint64 seconds);
    // The instant alone, in UTC: no zone is looked up until it is shown (the
    // getTimeString functions turn it into the device's zone), so a thousand
    // rows read or a burst of messages sent cost an integer each.
    static QDateTime dateWithoutZone(qint64 seconds);
    static QDateTime nowWithoutZone();
    // Text or number of seconds, truncated; an invalid date when none is given
    // or the text is not a number.
    static QDateTime convertIOSTimestampStrToiOSDate(const QVariant& seconds);
    // Text or number of milliseconds; the milliseconds are dropped, not rounded.
    static QDateTime convertJavaTimestampToiOSDate(const QVariant& millis);
    // The same instant in UTC, as dateWithoutZone.
    static QDateTime convertJavaTimestampToDateWithoutZone(const QVariant& millis);
    // A null text when no value is given.
    static QString convertJavaTimestampToiOSTimeStr(const QVariant& millis, const QString& pattern);

    // "<ms>_<md5>.amr" -> whole seconds, at least 1; 0 without "_" or name.
    static int getDurationFromVoiceFileName(const QString& fileName);
    static QString getVoiceDurationHuman(int seconds);
    static QString getMMSSFromSS(int seconds);

    // The device's time zone: the system's unless a test set one. The system's
    // is kept once asked, while the application runs a watch that drops it when
    // the zone files change or the app returns to the foreground.
    static QTimeZone deviceTimeZone();
    // Drops the kept zone; the next call asks the system again.
    static void systemTimeZoneChanged();
    static void setDeviceTimeZoneForTesting(std::optional<QTimeZone> zone);
};
