#include "im/files/FileCatalogue.h"

#include "im/base/AppHooks.h"
#include "im/files/ImFilesData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QJsonObject& data()
{
    static const QJsonObject root = QJsonDocument::fromJson(QByteArray(kImFilesJson)).object();
    return root;
}

QJsonObject section(const char* name)
{
    return data().value(QLatin1String(name)).toObject();
}
}

FileCatalogue::UploadServlet FileCatalogue::uploadServlet(const QString& name)
{
    const QJsonObject row = section("uploadServlets").value(name).toObject();
    UploadServlet servlet;
    for (const QJsonValue& f : row.value(QLatin1String("fields")).toArray())
        servlet.fields.append(f.toString());
    servlet.filePart = row.value(QLatin1String("filePart")).toString();
    return servlet;
}

QString FileCatalogue::downloadServlet(const QString& key)
{
    return section("downloadFormats").value(key).toObject().value(QLatin1String("servlet")).toString();
}

QString FileCatalogue::downloadFormat(const QString& key)
{
    return section("downloadFormats").value(key).toObject().value(QLatin1String("format")).toString();
}

QString FileCatalogue::mediaDir(const QString& kind)
{
    return section("mediaDirs").value(kind).toString();
}

qint64 FileCatalogue::limit(const QString& kind)
{
    return qint64(section("limits").value(kind).toDouble());
}

qint64 FileCatalogue::smallChunkSize()
{
    return qint64(section("chunks").value(QLatin1String("smallChunk")).toDouble());
}

qint64 FileCatalogue::smallFileMax()
{
    return qint64(section("chunks").value(QLatin1String("smallFileMax")).toDouble());
}

qint64 FileCatalogue::largeChunkSize()
{
    return qint64(section("chunks").value(QLatin1String("largeChunk")).toDouble());
}

QString FileCatalogue::text(const QString& id)
{
    const QJsonValue v = section("texts").value(id);
    return v.isString() ? AppHooks::localizedString(v.toString()) : QString();
}

QString FileCatalogue::logText(const QString& id)
{
    const QJsonValue v = section("logTexts").value(id);
    return v.isString() ? v.toString() : QString();
}
