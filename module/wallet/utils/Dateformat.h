#pragma once
// The wallet's one date format for moments shown to the minute.
#include <QString>

struct Dateformat {
    // "yyyy-MM-dd HH:mm".
    static const QString& hmDf();
    // The local date and time of a time stamp in seconds, in hmDf.
    static QString formateTime(qint64 seconds);
};
