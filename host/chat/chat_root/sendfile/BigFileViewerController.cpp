#include "chat/chat_root/sendfile/BigFileViewerController.h"

#include "chat/chat_root/sendfile/file_icons_json.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
struct FileIcons {
    QString unknown;
    QString bigSuffix;
    QHash<QString, QString> byExtension;
};

const FileIcons& icons()
{
    static const FileIcons table = [] {
        FileIcons t;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray(kFileIconsJson)).object();
        t.unknown = json.value(QLatin1String("unknown")).toString();
        t.bigSuffix = json.value(QLatin1String("bigSuffix")).toString();
        const QJsonObject map = json.value(QLatin1String("byExtension")).toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            t.byExtension.insert(it.key(), it.value().toString());
        return t;
    }();
    return table;
}
} // namespace

QString BigFileViewerController::getFileIconByExtention(const QString& fileName, bool bigImage)
{
    const FileIcons& t = icons();
    const QString extension = QFileInfo(fileName).suffix().toLower();
    const QString name = fileName.isEmpty() || extension.isEmpty() ? t.unknown : t.byExtension.value(extension, t.unknown);
    return bigImage ? name + t.bigSuffix : name;
}
