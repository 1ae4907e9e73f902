#include "chat/chat_root/sendfile/BigFilePreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

BigFilePreview::Kind BigFilePreview::kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.isSymLink())
        return Kind::None;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.canRead())
        return Kind::Image;
    // By content first: a program named "notes.txt" is still a program.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (type.inherits(QStringLiteral("text/plain")))
        return Kind::Text;
    if (type.inherits(QStringLiteral("application/pdf")))
        return Kind::Pdf;
    return Kind::None;
}

QString BigFilePreview::readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kTextLimit));
}

QString BigFilePreview::saveCopy(const QString& path, const QString& folder)
{
    const QFileInfo source(path);
    const QFileInfo target(folder);
    if (!source.isFile() || !target.isDir())
        return {};
    const QDir dir(target.absoluteFilePath());
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
    QString copy = dir.filePath(source.fileName());
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    if (!QFile::copy(path, copy))
        return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return copy;
}
