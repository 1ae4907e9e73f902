#include "MomentsFeed.h"

#include "CompanionValues.h"
#include "shell/AppStrings.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace companions {

QString MomentItem::key() const
{
    const QString id = text(map, "resourceId");
    return map.contains(QStringLiteral("resourceId")) && !map.value(QStringLiteral("resourceId")).isNull() ? id
                                                                                                           : dateLabel;
}

qint64 MomentsFeed::parseMs(const QString& raw)
{
    if (raw.isEmpty() || raw == QLatin1String("null"))
        return 0;
    bool whole = false;
    const qint64 n = raw.toLongLong(&whole);
    if (whole)
        return n < 10'000'000'000LL ? n * 1000 : n;
    // ISO 8601: a date, optionally a time after "T" or a space, optionally a zone; local time without one.
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    if (!iso.match(raw).hasMatch())
        return 0;
    QString normal = raw;
    if (normal.size() > 10 && normal.at(10) == QLatin1Char(' '))
        normal[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(normal, Qt::ISODate);
    if (!dt.isValid() && normal.size() == 10)
        dt = QDateTime(QDate::fromString(normal, Qt::ISODate), QTime(0, 0));
    return dt.isValid() ? dt.toMSecsSinceEpoch() : 0;
}

std::optional<QDateTime> MomentsFeed::dtFromRaw(const QString& text)
{
    const qint64 ms = parseMs(text);
    if (ms < 1)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QString MomentsFeed::inlineDate(const std::optional<QDateTime>& dt)
{
    if (!dt)
        return QString("");
    return shell::S().text(QStringLiteral("companions.monthDay")).arg(dt->date().month()).arg(dt->date().day());
}

QList<MomentItem> MomentsFeed::build(const QVariantList& photos, const QVariantList& voices)
{
    QList<MomentItem> feed;
    const auto add = [&](const QVariantList& maps, const QString& kind) {
        for (const QVariant& v : maps) {
            const QVariantMap m = v.toMap();
            const QString raw = text(m, "createTime");
            feed.append({ kind, m, inlineDate(dtFromRaw(raw)), parseMs(raw) });
        }
    };
    add(photos, QStringLiteral("photo"));
    add(voices, QStringLiteral("voice"));
    std::stable_sort(feed.begin(), feed.end(), [](const MomentItem& a, const MomentItem& b) { return a.ms > b.ms; });
    return feed;
}

QStringList MomentsFeed::photoUrls(const QVariantList& photos)
{
    QStringList out;
    for (const QVariant& v : photos)
        if (const QString url = text(v.toMap(), "url"); !url.isEmpty())
            out.append(url);
    return out;
}

} // namespace companions
