#include "MultipartForm.h"

#include <QRegularExpression>

namespace fakehttp {

namespace {
QString param(const QByteArray& header, const char* key)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(key)));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(header));
    if (m.hasMatch())
        return m.captured(1);
    const QRegularExpression bare(QStringLiteral("(?:^|;)\\s*%1=([^;\\s]*)").arg(QLatin1String(key)));
    const QRegularExpressionMatch b = bare.match(QString::fromUtf8(header));
    return b.hasMatch() ? b.captured(1) : QString();
}
}

std::optional<QList<FormPart>> MultipartForm::parse(const QByteArray& contentTypeHeader, const QByteArray& body)
{
    if (!contentTypeHeader.toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const QByteArray boundary = param(contentTypeHeader, "boundary").toUtf8();
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return parts; // the closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return std::nullopt;
        FormPart part;
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = param(value, "name");
                part.isFile = value.contains("filename=");
                part.fileName = param(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0)
            return std::nullopt;
        part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        pos = next + 2;
    }
}

} // namespace fakehttp
