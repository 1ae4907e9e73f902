#include "im/store/FileMeta.h"

#include "im/store/BodyJson.h"

using namespace bodyjson;

FileMeta FileMeta::initWith(const QString& fileName, const QString& fileMd5, qint64 fileLength)
{
    FileMeta meta;
    meta.fileName = fileName;
    meta.fileMd5 = fileMd5;
    meta.fileLength = fileLength;
    return meta;
}

QJsonObject FileMeta::toJsonObject() const
{
    QJsonObject o;
    putText(o, "fileName", fileName);
    putText(o, "fileMd5", fileMd5);
    putInt(o, "fileLength", fileLength);
    return o;
}

void FileMeta::readFrom(const QJsonObject& o)
{
    fileName = JsonRead::text(o, "fileName", bodyjson::kTextKinds).value_or(QString());
    fileMd5 = JsonRead::text(o, "fileMd5", bodyjson::kTextKinds).value_or(QString());
    fileLength = JsonRead::int64(o, "fileLength", bodyjson::kNumberTakes).value_or(0);
}

QString FileMeta::toJSON() const
{
    return compact(toJsonObject());
}

std::optional<FileMeta> FileMeta::fromJSON(const QString& json)
{
    return bodyjson::parseRecord<FileMeta>(json);
}
