#pragma once
// Content of a location message.
#include <QJsonObject>
#include <QString>
#include <optional>

class LocationMeta {
public:
    QString locationTitle;
    QString locationContent;
    double longitude = 0;
    double latitude = 0;
    QString prewviewImgFileName;

    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<LocationMeta> fromJSON(const QString& json);
};
