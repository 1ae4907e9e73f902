#include "chat/chat_root/sendfile/BigFilePreview.h"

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
    return Kind::None;
}

QString BigFilePreview::readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kTextLimit));
}
