#include "Dateformat.h"

#include <QDateTime>

const QString& Dateformat::hmDf()
{
    static const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    return pattern;
}

QString Dateformat::formateTime(qint64 microseconds)
{
    return QDateTime::fromMSecsSinceEpoch(microseconds / 1000).toString(hmDf());
}
