#include "maps/Geocoder.h"

#include "os/Config.h"
#include "os/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace maps {

Geocoder::Geocoder(QObject* parent)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
{
}

Geocoder::~Geocoder()
{
    cancelGeocode();
}

void Geocoder::cancelGeocode()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

std::optional<QList<Placemark>> Geocoder::parse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || !doc.object().value(QStringLiteral("placemarks")).isArray())
        return std::nullopt;
    QList<Placemark> out;
    for (const QJsonValue& value : doc.object().value(QStringLiteral("placemarks")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        auto text = [&o](const char* key) { return Placemark::cleanText(o.value(QLatin1String(key)).toString()); };
        out.append({ text("name"), text("administrativeArea"), text("locality"), text("subLocality"),
            text("thoroughfare"), text("subThoroughfare") });
    }
    return out;
}

void Geocoder::reverseGeocodeLocation(const GeoCoordinate& coordinate, Completion completion)
{
    cancelGeocode();
    const QUrl base(Config::instance().string(QStringLiteral("maps.geocoder.url")));
    auto failLater = [this, completion](const QString& why) {
        QPointer<Geocoder> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, completion, why] {
                if (self && completion)
                    completion({}, why);
            },
            Qt::QueuedConnection);
    };
    if (!coordinate.isValid()) {
        failLater(QStringLiteral("invalid coordinate"));
        return;
    }
    if (!base.isValid() || (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https"))) {
        failLater(QStringLiteral("no geocoder configured"));
        return;
    }
    QUrl url = base;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("lat"), QString::number(coordinate.latitude, 'f', 6));
    query.addQueryItem(QStringLiteral("lng"), QString::number(coordinate.longitude, 'f', 6));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(int(Config::instance().integer(QStringLiteral("maps.geocoder.timeoutMs"), 10000)));
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion] {
        reply->deleteLater();
        if (reply_ == reply)
            reply_.clear();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            Log::warn(QStringLiteral("[Geocoder] 反地理编码失败: %1 (%2)").arg(reply->errorString()).arg(status));
            if (completion)
                completion({}, reply->errorString());
            return;
        }
        const auto placemarks = parse(reply->readAll());
        if (!placemarks) {
            if (completion)
                completion({}, QStringLiteral("unreadable answer"));
            return;
        }
        if (completion)
            completion(*placemarks, {});
    });
}

} // namespace maps
