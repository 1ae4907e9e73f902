#include "im/base/FileTool.h"

#include "im/base/AppHooks.h"
#include "os/Log.h"
#include "os/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString FileTool::getCachedPath()
{
    return Paths::documents();
}

bool FileTool::fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

namespace {
// Deletes a file or a whole directory; the reason of a failure in *error.
bool removePath(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        if (QDir(path).removeRecursively())
            return true;
        *error = QStringLiteral("cannot remove directory");
        return false;
    }
    QFile file(path);
    if (file.remove())
        return true;
    *error = file.errorString();
    return false;
}
}

bool FileTool::removeFile(const QString& path)
{
    if (!fileExists(path))
        return false;
    QString error;
    if (removePath(path, &error))
        return true;
    Log::error(QStringLiteral("[出错了] 删除文件 %1 时出错了，错误信息：%2").arg(path, error));
    return false;
}

bool FileTool::tryCreateDirs(const QString& path)
{
    bool created = false;
    if (!QFileInfo(path).isDir()) {
        created = !path.isEmpty() && QDir().mkpath(path);
        if (!created)
            Log::error(QStringLiteral("[出错了] 创建目录 %1 时出错了，错误信息：%2")
                    .arg(path,
                        QFileInfo::exists(path) ? QStringLiteral("a file is in the way")
                                                : QStringLiteral("cannot create directory")));
    }
    Log::debug(QStringLiteral("目录 %1 创建成功了吗？%2").arg(path).arg(created ? 1 : 0));
    return created;
}

qint64 FileTool::fileSizeAtPath(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QString FileTool::getFileNameWithoutExt(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString FileTool::getConvenientFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return AppHooks::localizedString(QStringLiteral("file_size_bytes")).arg(bytes);
    static const char* const units[] = { "KB", "MB", "GB", "TB" };
    double size = double(bytes) / 1024.0;
    int unit = 0;
    while (size >= 1024.0 && unit < 3) {
        size /= 1024.0;
        ++unit;
    }
    return QString::number(size, 'f', 2) + QLatin1String(units[unit]);
}

QString FileTool::getFileMD5WithPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    char block[8192];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0)
            return {};
        if (n == 0)
            break;
        hash.addData(QByteArrayView(block, n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool FileTool::renameFile(const QString& from, const QString& to)
{
    // Without a source the existing target must survive: deleting it first
    // would lose the only copy.
    if (!fileExists(from)) {
        Log::error(QStringLiteral("【重命名文件】重命名 %1 为 %2 时出错了，错误原因：%3")
                .arg(from, to, QStringLiteral("Source file does not exist.")));
        return false;
    }
    if (fileExists(to)) {
        Log::info(QStringLiteral("【重命名文件】要重命名的目标文件%1 已存在，马上删除之。").arg(to));
        QString error;
        if (removePath(to, &error))
            Log::info(QStringLiteral("【重命名文件】已存在的文件%1 已成功删除，继续下一步。。。").arg(to));
        else
            Log::warn(QStringLiteral("【重命名文件】已存在的文件%1 删除失改，依然继续下一步吧。。").arg(to));
    }
    QFile file(from);
    if (file.rename(to)) {
        Log::info(QStringLiteral("【重命名文件】重命名 %1 为 %2 成功完成！").arg(from, to));
        return true;
    }
    Log::error(
        QStringLiteral("【重命名文件】重命名 %1 为 %2 时出错了，错误原因：%3").arg(from, to, file.errorString()));
    return false;
}

bool FileTool::copyFile(const QString& from, const QString& to)
{
    QFile file(from);
    QString error;
    if (fileExists(to))
        error = QStringLiteral("the target exists");
    else if (file.copy(to))
        return true;
    else
        error = file.errorString();
    Log::error(QStringLiteral("【复制文件】将文件 %1 复制到 %2 时出错了，错误原因：%3").arg(from, to, error));
    return false;
}

QByteArray FileTool::readBlockFromFile(const QString& path, qint64 offset, qint64 blockSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (offset < 0 || blockSize < 0 || !file.seek(offset))
        return QByteArray("");
    QByteArray data = file.read(blockSize);
    return data.isNull() ? QByteArray("") : data;
}
