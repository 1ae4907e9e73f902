#include "meeting/MeetingTimeTexts.h"

#include <QDateTime>

namespace meeting {
namespace {

QDateTime local(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

} // namespace

QString MeetingTimeTexts::timeValue(std::optional<qint64> startMs)
{
    if (!startMs)
        return QStringLiteral("--");
    return local(*startMs).time().toString(QStringLiteral("HH:mm"));
}

QString MeetingTimeTexts::timeLabel(const shell::AppStrings& s, std::optional<qint64> startMs, qint64 nowMs)
{
    if (!startMs)
        return {};
    const QDate start = local(*startMs).date();
    const QDate today = local(nowMs).date();
    if (start == today)
        return s.today();
    if (start.year() == today.year() && start.month() == today.month() && start.day() == today.day() + 1)
        return s.tomorrow();
    return QStringLiteral("%1/%2").arg(start.month()).arg(start.day());
}

QString MeetingTimeTexts::startTime(const shell::AppStrings& s, std::optional<qint64> startMs, qint64 nowMs)
{
    if (!startMs)
        return {};
    const QDate start = local(*startMs).date();
    const QString time = timeValue(startMs);
    if (start == local(nowMs).date())
        return s.today() + QLatin1Char(' ') + time;
    return QStringLiteral("%1/%2 ").arg(start.month()).arg(start.day()) + time;
}

QString MeetingTimeTexts::countdown(const shell::AppStrings& s, qint64 secondsUntil)
{
    const qint64 sec = secondsUntil;
    if (sec <= 0)
        return s.aboutToStart();
    if (sec < 60)
        return s.countdownSeconds(int(sec));
    if (sec < 3600)
        return s.countdownMinutes(int((sec + 59) / 60));
    if (sec >= 86400)
        return s.countdownDays(int((sec + 86399) / 86400));
    const int hours = int(sec / 3600);
    const int minutes = int((sec % 3600) / 60);
    if (minutes == 0)
        return s.countdownHours(hours);
    return s.countdownHoursMinutes(hours, minutes);
}

QString MeetingTimeTexts::elapsed(const shell::AppStrings& s, qint64 secondsSince)
{
    const qint64 sec = std::max<qint64>(0, secondsSince);
    if (sec < 60)
        return s.justStarted();
    if (sec < 3600)
        return s.elapsedMinutes(int(sec / 60));
    const int hours = int(sec / 3600);
    const int minutes = int((sec % 3600) / 60);
    if (minutes == 0)
        return s.elapsedHours(hours);
    return s.elapsedHoursMinutes(hours, minutes);
}

} // namespace meeting
