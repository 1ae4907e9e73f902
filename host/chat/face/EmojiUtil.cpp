#include "chat/face/EmojiUtil.h"

#include "chat/face/FaceData.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace EmojiUtil {

const QRegularExpression& codePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[/\\w+\\]"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

int replaceEmoji(QTextDocument* document, const QFont& font, const FaceDataProvider& faces)
{
    if (!document || document->isEmpty())
        return 0;
    const QString text = document->toPlainText();
    const qreal side = QFontMetricsF(font).height();
    int made = 0;
    int shift = 0; // each replacement shortens the text by (match length - 1)
    auto it = codePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const FaceMeta* face = faces.getFaceWithDesc(match.captured());
        if (!face)
            continue;
        const QString name = QStringLiteral("face:") + face->desc;
        if (document->resource(QTextDocument::ImageResource, QUrl(name)).isNull())
            document->addResource(QTextDocument::ImageResource, QUrl(name), face->image);
        QTextCursor cursor(document);
        cursor.setPosition(match.capturedStart() - shift);
        cursor.setPosition(match.capturedEnd() - shift, QTextCursor::KeepAnchor);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(side);
        format.setHeight(side);
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
        format.setProperty(kFaceCodeProperty, face->desc);
        cursor.insertImage(format);
        shift += match.capturedLength() - 1;
        ++made;
    }
    return made;
}

int replaceEmoji(QTextDocument* document, const QFont& font)
{
    return replaceEmoji(document, font, FaceDataProvider::shared());
}

QTextDocument* documentFor(const QString& text, const QFont& font, QObject* parent)
{
    auto* document = new QTextDocument(parent);
    document->setDefaultFont(font);
    QTextCursor(document).insertText(text);
    replaceEmoji(document, font);
    return document;
}

std::pair<int, int> emojiRangeBefore(const QString& text, int cursor)
{
    static const QString one = QStringLiteral(
        "[\\x{2600}-\\x{27BF}\\x{1F300}-\\x{1F77F}\\x{1F900}-\\x{1F9FF}](?:[\\x{1F3FB}-\\x{1F3FF}]|\\x{FE0F})?");
    static const QRegularExpression pattern(QStringLiteral("[\\x{1F1E6}-\\x{1F1FF}]{2}|%1(?:\\x{200D}%1)*").arg(one));
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedEnd() == cursor)
            return { match.capturedStart(), match.capturedLength() };
        if (match.capturedStart() >= cursor)
            break;
    }
    return { -1, 0 };
}

QString plainString(const QTextDocument* document, int from, int to)
{
    QString out;
    if (!document)
        return out;
    if (to < 0)
        to = document->characterCount() - 1; // without the closing paragraph mark
    bool firstBlock = true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!firstBlock && block.position() - 1 >= from && block.position() - 1 < to)
            out += u'\n';
        firstBlock = false;
        for (auto fragmentIt = block.begin(); !fragmentIt.atEnd(); ++fragmentIt) {
            const QTextFragment fragment = fragmentIt.fragment();
            const int start = qMax(from, fragment.position());
            const int end = qMin(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QString piece = fragment.text().mid(start - fragment.position(), end - start);
            const QString code = fragment.charFormat().property(kFaceCodeProperty).toString();
            if (code.isEmpty() || !fragment.charFormat().isImageFormat()) {
                out += piece;
                continue;
            }
            for (QChar c : piece)
                out += c == QChar::ObjectReplacementCharacter ? code : QString(c);
        }
    }
    return out;
}

} // namespace EmojiUtil
