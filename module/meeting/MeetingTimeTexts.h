#pragma once
// The time texts of a meeting, shared by the list and the detail page: the
// start's clock time and day label, the start time as one text, the
// countdown to the start and the time elapsed since it. All in local time;
// `now` and the start are milliseconds since the epoch. Plain functions over
// the string table: any thread.
#include "shell/AppStrings.h"

#include <QString>
#include <optional>

namespace meeting {

struct MeetingTimeTexts {
    // "HH:mm" of the start; "--" without one.
    static QString timeValue(std::optional<qint64> startMs);
    // Today, Tomorrow (same month only, so never across a month's end) or
    // "M/d"; empty without a start.
    static QString timeLabel(const shell::AppStrings& s, std::optional<qint64> startMs, qint64 nowMs);
    // "Today HH:mm" or "M/d HH:mm"; empty without a start.
    static QString startTime(const shell::AppStrings& s, std::optional<qint64> startMs, qint64 nowMs);
    // secondsUntil: whole seconds to the start (0 or less: starting soon).
    static QString countdown(const shell::AppStrings& s, qint64 secondsUntil);
    // secondsSince: whole seconds since the start (never below 0).
    static QString elapsed(const shell::AppStrings& s, qint64 secondsSince);
};

} // namespace meeting
