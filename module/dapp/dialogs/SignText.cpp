#include "SignText.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

QString SignText::readable(const QString& message)
{
    static const QRegularExpression hex(QStringLiteral("^0x([0-9a-fA-F]{2})+$"));
    if (!hex.match(message).hasMatch())
        return message;
    const QByteArray bytes = QByteArray::fromHex(message.mid(2).toLatin1());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return message;
    // Control characters other than line breaks and tabs mean bytes, not text.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r' && c != u'\t')
            return message;
    return text;
}
