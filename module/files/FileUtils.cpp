#include "FileUtils.h"

#include "os/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace kit {

QString FileUtils::getDownLoadDir()
{
    return Paths::documents();
}

QString FileUtils::writeDataToTmpFolder(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        throw std::runtime_error("empty data");
    const QString dir = getDownLoadDir();
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
        + QStringLiteral(".jpg");
    QFile existing(path);
    if (existing.exists() && existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly)) {
        // Same name means same MD5, which is not proof of the same bytes.
        if (existing.readAll() == bytes)
            return path;
        existing.close();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(("cannot write " + path).toStdString());
    return path;
}

} // namespace kit
