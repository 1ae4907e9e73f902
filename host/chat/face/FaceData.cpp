#include "chat/face/FaceData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString FaceMeta::displayName() const
{
    return desc.size() >= 4 ? desc.mid(2, desc.size() - 3) : QString();
}

FaceDataProvider& FaceDataProvider::shared()
{
    static FaceDataProvider provider(QStringLiteral(":/FacePackage"));
    return provider;
}

FaceDataProvider::FaceDataProvider(const QString& folder)
{
    QFile file(folder + QStringLiteral("/face_data.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray())
        return;
    QList<FaceMeta> faces;
    for (const QJsonValue& value : doc.array()) {
        const QJsonObject object = value.toObject();
        FaceMeta face;
        face.desc = object.value(QStringLiteral("desc")).toString();
        face.imageName = object.value(QStringLiteral("fileName")).toString();
        // Only a plain file name inside the emoji folder is read.
        if (!face.imageName.isEmpty() && !face.imageName.contains(u'/') && !face.imageName.contains(u'\\')
            && !face.imageName.startsWith(u'.'))
            face.image.load(folder + QStringLiteral("/emoji/") + face.imageName);
        faces << face;
    }
    putFaces(std::move(faces));
}

void FaceDataProvider::putFaces(QList<FaceMeta> faces)
{
    faces_ = std::move(faces);
    byDesc_.clear();
    byDesc_.reserve(faces_.size());
    for (qsizetype i = 0; i < faces_.size(); ++i)
        if (!byDesc_.contains(faces_.at(i).desc))
            byDesc_.insert(faces_.at(i).desc, i);
}

const FaceMeta* FaceDataProvider::getFaceWithDesc(const QString& desc) const
{
    const auto found = byDesc_.constFind(desc);
    return found == byDesc_.constEnd() ? nullptr : &faces_.at(*found);
}

int FacePages::pageCount(int faceCount) const
{
    const int per = facesPerPage();
    if (per <= 0 || faceCount <= 0)
        return 0;
    return faceCount / per + (faceCount % per ? 1 : 0);
}

QList<FaceMeta> FacePages::page(const QList<FaceMeta>& faces, int p) const
{
    if (p < 0 || p >= pageCount(faces.size()))
        return {};
    return faces.mid(p * facesPerPage(), facesPerPage());
}
