#include "im/base/TimeTool.h"

#include "im/base/BaseTables.h"
#include "im/base/BasicTool.h"
#include "os/Clock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <cmath>

namespace {
QMutex zoneMutex;
std::optional<QTimeZone> zoneOverride;
// The system's zone, kept while a watch on it is live: asking the system
// stats its zone file each time, and every label and row converts times.
std::optional<QTimeZone> systemZone;
quint64 systemZoneGeneration = 0;
bool zoneWatchLive = false;
bool zoneWatchRequested = false;

// Where the system keeps its zone; the time settings replace the link in the
// folder, so the folder is watched too.
const QStringList kZonePaths { QStringLiteral("/etc"), QStringLiteral("/etc/localtime"),
    QStringLiteral("/etc/timezone") };

void watchZonePaths(QFileSystemWatcher* watcher)
{
    QStringList missing;
    const QStringList watched = watcher->files() + watcher->directories();
    for (const QString& path : kZonePaths) {
        if (!watched.contains(path) && QFileInfo::exists(path))
            missing.append(path);
    }
    if (!missing.isEmpty())
        watcher->addPaths(missing);
}

// Runs on the application's thread. The kept zone is dropped when the zone
// files change and when the app comes back to the foreground, so a label is
// never drawn in a zone the device has left.
void startZoneWatch()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto* watcher = new QFileSystemWatcher(app);
    watchZonePaths(watcher);
    const auto changed = [watcher] {
        watchZonePaths(watcher);
        TimeTool::systemTimeZoneChanged();
    };
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, changed);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, changed);
    if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, watcher, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                TimeTool::systemTimeZoneChanged();
        });
    }
    QObject::connect(watcher, &QObject::destroyed, watcher, [] {
        QMutexLocker lock(&zoneMutex);
        zoneWatchLive = false;
        zoneWatchRequested = false;
        systemZone.reset();
        ++systemZoneGeneration;
    });
    QMutexLocker lock(&zoneMutex);
    zoneWatchLive = true;
}

QDateTime local(const QDateTime& date)
{
    return date.toTimeZone(TimeTool::deviceTimeZone());
}

QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs(), TimeTool::deviceTimeZone());
}

// A timestamp given as text or number, truncated toward zero after division.
std::optional<qint64> wholeUnits(const QVariant& value, qint64 divisor)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return std::nullopt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() / divisor;
    default:
        break;
    }
    bool ok = false;
    const QString text = value.toString().trimmed();
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n / divisor;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return qint64(std::trunc(d / double(divisor)));
}
}

QTimeZone TimeTool::deviceTimeZone()
{
    quint64 generation = 0;
    bool startWatch = false;
    {
        QMutexLocker lock(&zoneMutex);
        if (zoneOverride)
            return *zoneOverride;
        if (systemZone)
            return *systemZone;
        generation = systemZoneGeneration;
        if (!zoneWatchLive && !zoneWatchRequested && QCoreApplication::instance()) {
            zoneWatchRequested = true;
            startWatch = true;
        }
    }
    if (startWatch) {
        QCoreApplication* app = QCoreApplication::instance();
        if (QThread::currentThread() == app->thread())
            startZoneWatch();
        else
            QMetaObject::invokeMethod(app, startZoneWatch, Qt::QueuedConnection);
    }
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QMutexLocker lock(&zoneMutex);
    // Kept only while watched, and only when no change came in meanwhile.
    if (zoneWatchLive && generation == systemZoneGeneration)
        systemZone = zone;
    return zone;
}

void TimeTool::systemTimeZoneChanged()
{
    QMutexLocker lock(&zoneMutex);
    systemZone.reset();
    ++systemZoneGeneration;
}

void TimeTool::setDeviceTimeZoneForTesting(std::optional<QTimeZone> zone)
{
    QMutexLocker lock(&zoneMutex);
    zoneOverride = std::move(zone);
}

QString TimeTool::getTimeStringAutoShort2(const QDateTime& date, bool mustIncludeTime, bool timeWithSegment)
{
    const QDateTime d = local(date);
    const QDateTime n = now();
    const QString timePart = mustIncludeTime ? QStringLiteral(" ") + getTimeHH24Human(d, timeWithSegment) : QString();

    if (d.date().year() != n.date().year())
        return QLocale::c().toString(d, QStringLiteral("yy/M/d")) + timePart;
    if (d.date() == n.date())
        return getTimeHH24Human(d, true);

    const auto sameMonthDay = [&](qint64 secondsAgo) {
        const QDate other = n.addSecs(-secondsAgo).date();
        return other.month() == d.date().month() && other.day() == d.date().day();
    };
    if (sameMonthDay(86400))
        return basetables::chatDayWords::yesterday + timePart;
    if (sameMonthDay(172800))
        return basetables::chatDayWords::dayBeforeYesterday + timePart;

    if (d.secsTo(n) > 608399) {
        // text-check: allow (date pattern for the Chinese locale)
        const QString pattern = BasicTool::isChinese() ? QStringLiteral("M月d日") : QStringLiteral("M/d");
        return QLocale::c().toString(d, pattern) + timePart;
    }
    // Qt numbers weekdays Monday 1 .. Sunday 7; the word table starts on Sunday.
    return basetables::weekdayWords.at(d.date().dayOfWeek() % 7) + timePart;
}

QString TimeTool::getTimeHH24Human(const QDateTime& date, bool timeWithSegment)
{
    const QString hhmm = QLocale::c().toString(local(date), QStringLiteral("HH:mm"));
    if (timeWithSegment && BasicTool::isChinese())
        return getTimeSegmentStr(hhmm) + hhmm;
    return hhmm;
}

QString TimeTool::getTimeSegmentStr(const QString& hhmm)
{
    if (hhmm.size() < 2)
        return QLatin1String("");
    // Read like a leading integer: "7:" is hour 7, a text without digits hour 0.
    const int hour = BasicTool::getIntValue(hhmm.left(2));
    if (hour < 0 || hour >= basetables::hourSegmentWords.size())
        return QLatin1String("");
    return basetables::hourSegmentWords.at(hour);
}

QString TimeTool::getTimeString(const QDateTime& date, const QString& format)
{
    return QLocale().toString(date.isValid() ? local(date) : now(), format);
}

QString TimeTool::getCurrentDatePartStr()
{
    return QLocale::c().toString(now(), QStringLiteral("yyyy-MM-dd"));
}

QString TimeTool::getCurrentTimePartStr()
{
    return QLocale::c().toString(now(), QStringLiteral("HH:mm"));
}

double TimeTool::getTimeStampWithMillisecond(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch());
}

qint64 TimeTool::getTimeStampWithMillisecond_l(const QDateTime& date)
{
    return date.toMSecsSinceEpoch();
}

QDateTime TimeTool::getIOSDefaultDate()
{
    return now();
}

double TimeTool::getIOSDefaultTimeStamp()
{
    return getIOSTimeStamp(now());
}

qint64 TimeTool::getIOSDefaultTimeStamp_l()
{
    return getIOSTimeStamp_l(now());
}

double TimeTool::getIOSTimeStamp(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

qint64 TimeTool::getIOSTimeStamp_l(const QDateTime& date)
{
    return qint64(std::trunc(getIOSTimeStamp(date)));
}

QDateTime TimeTool::convertIOSTimestampToiOSDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, deviceTimeZone());
}

QDateTime TimeTool::dateWithoutZone(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QDateTime TimeTool::nowWithoutZone()
{
    return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs(), Qt::UTC);
}

QDateTime TimeTool::convertIOSTimestampStrToiOSDate(const QVariant& seconds)
{
    const auto s = wholeUnits(seconds, 1);
    return s ? convertIOSTimestampToiOSDate(*s) : QDateTime();
}

QDateTime TimeTool::convertJavaTimestampToiOSDate(const QVariant& millis)
{
    const auto s = wholeUnits(millis, 1000);
    return s ? convertIOSTimestampToiOSDate(*s) : QDateTime();
}

QDateTime TimeTool::convertJavaTimestampToDateWithoutZone(const QVariant& millis)
{
    const auto s = wholeUnits(millis, 1000);
    return s ? dateWithoutZone(*s) : QDateTime();
}

QString TimeTool::convertJavaTimestampToiOSTimeStr(const QVariant& millis, const QString& pattern)
{
    const QDateTime date = convertJavaTimestampToiOSDate(millis);
    if (!date.isValid())
        return {};
    return QLocale().toString(local(date), pattern);
}

int TimeTool::getDurationFromVoiceFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return 0;
    const qsizetype underscore = fileName.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return 0;
    const int seconds = fileName.left(underscore).toInt() / 1000;
    return seconds < 1 ? 1 : seconds;
}

QString TimeTool::getVoiceDurationHuman(int seconds)
{
    return QStringLiteral("%1''").arg(seconds < 0 ? 0 : seconds);
}

QString TimeTool::getMMSSFromSS(int seconds)
{
    if (seconds < 0)
        return QStringLiteral("00:00");
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
