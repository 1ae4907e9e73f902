#pragma once
// The friend moments time line without widgets: photos and voice
// introductions as one list, newest first, each with its "M月D日" label.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace companions {

struct MomentItem {
    QString kind; // "photo" or "voice"
    QVariantMap map;
    QString dateLabel;
    qint64 ms = 0;
    // A voice's key: its resource id, else its date label.
    QString key() const;
};

struct MomentsFeed {
    static qint64 parseMs(const QString& text);
    static std::optional<QDateTime> dtFromRaw(const QString& text);
    static QString inlineDate(const std::optional<QDateTime>& dateTime);
    static QList<MomentItem> build(const QVariantList& photos, const QVariantList& voices);
    // The photo addresses the viewer pages through, in the host's order, without empty ones.
    static QStringList photoUrls(const QVariantList& photos);
};

} // namespace companions
