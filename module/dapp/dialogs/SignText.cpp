#include "SignText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

QString SignText::readable(const QString& message)
{
    // A scan, not a pattern: a long message must not outgrow a matcher's limits.
    const auto hexDigit
        = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    const QStringView digits = QStringView(message).mid(2);
    if (!message.startsWith(QLatin1String("0x")) || digits.isEmpty() || digits.size() % 2 != 0
        || !std::all_of(digits.begin(), digits.end(), hexDigit))
        return message;
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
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

QCoro::Task<QString> SignText::readableAsync(QString message)
{
    QFuture<QString> work = QtConcurrent::run([message = std::move(message)] { return readable(message); });
    co_return co_await work;
}
