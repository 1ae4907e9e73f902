#pragma once
// The small records of the browser's state and their JSON forms: the page
// icon, favorites, web archives, and the date texts of stored rows. Readers
// throw BadRecord on a value of the wrong type; the restores stop there.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <optional>
#include <stdexcept>

namespace browser {

struct BadRecord : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Favicon {
    QUrl url;
    std::optional<QString> rel;
    std::optional<int> width;
    std::optional<int> height;
    bool operator==(const Favicon&) const = default;
    QJsonObject toMap() const;
    static Favicon fromMap(const QJsonObject& map);
};

struct FavoriteModel {
    std::optional<QUrl> url;
    std::optional<QString> title;
    std::optional<Favicon> favicon;
    QJsonObject toMap() const;
    static FavoriteModel fromMap(const QJsonObject& map);
};

struct WebArchiveModel {
    std::optional<QUrl> url;
    std::optional<QString> title;
    std::optional<Favicon> favicon;
    // The archive file in the app's web-archive folder.
    std::optional<QString> path;
    QDateTime timestamp;
    QJsonObject toMap() const;
    static WebArchiveModel fromMap(const QJsonObject& map);
};

namespace records {
// The value as the named type, or BadRecord.
QJsonObject object(const QJsonValue& v, const char* what);
QString text(const QJsonValue& v, const char* what);
bool boolean(const QJsonValue& v, const char* what);
// An integer written without a fractional part.
qint64 integer(const QJsonValue& v, const char* what);
std::optional<QString> optionalText(const QJsonValue& v, const char* what);
std::optional<int> optionalInt(const QJsonValue& v, const char* what);
std::optional<Favicon> optionalFavicon(const QJsonValue& v);
QJsonValue orNull(const std::optional<QString>& v);
QJsonValue orNull(const std::optional<int>& v);
QJsonValue orNull(const std::optional<QUrl>& v);
QJsonValue orNull(const std::optional<Favicon>& v);
// The compact JSON text of a stored document, its "progress" numbers always
// written with a fractional part (1.0, not 1).
QString compactJson(const QJsonObject& document);
// Whether a stored document writes a "progress" as an integer (1, not 1.0):
// the reader wants a floating-point number there, which a parsed value no
// longer tells.
bool integerProgress(const QString& json);
// ISO 8601 local date-time without zone: milliseconds always, microseconds
// never (the clock has none).
QString dateText(const QDateTime& time);
// The date-time of a stored text, none when it does not parse.
std::optional<QDateTime> parseDate(const QJsonValue& v);
} // namespace records

} // namespace browser
