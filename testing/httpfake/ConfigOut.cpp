#include "httpfake/ConfigOut.h"

#include <QFile>
#include <QJsonDocument>

namespace fakehttp {

bool mergeConfigFile(const QString& path, const std::function<void(QJsonObject&)>& edit)
{
    QFile file(path);
    QJsonObject config;
    if (file.open(QIODevice::ReadOnly))
        config = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    edit(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QJsonDocument(config).toJson());
    return true;
}

} // namespace fakehttp
