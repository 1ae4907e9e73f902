#pragma once
// The wallet's one date format for moments shown to the minute.
#include <QString>

struct Dateformat {
    // "yyyy-MM-dd HH:mm".
    static const QString& hmDf();
    // The local date and time of a moment given in microseconds since the
    // epoch (a time stamp in seconds times 1,000,000), in hmDf.
    static QString formateTime(qint64 microseconds);
};
