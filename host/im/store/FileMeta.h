#pragma once
// Content of a file or short-video message.
#include <QJsonObject>
#include <QString>
#include <optional>

class FileMeta {
public:
    QString fileName;
    QString fileMd5;
    qint64 fileLength = 0;

    static FileMeta initWith(const QString& fileName, const QString& fileMd5, qint64 fileLength);
    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<FileMeta> fromJSON(const QString& json);
};
