#include "meeting/meeting/MeetingListTexts.h"

#include "meeting/MeetingListTextsData.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace MeetingListTexts {

QString text(const char* key)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray(kMeetingListTextsJson)).object();
        for (auto it = json.begin(); it != json.end(); ++it)
            t.insert(it.key(), it.value().toString());
        return t;
    }();
    const QString k = QString::fromLatin1(key);
    return table.value(k, k);
}

QString fill(QString pattern, const QStringList& args)
{
    static const QRegularExpression slot(QStringLiteral("%[@d]"));
    QString out;
    qsizetype from = 0;
    int next = 0;
    auto it = slot.globalMatch(pattern);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += pattern.mid(from, m.capturedStart() - from);
        out += next < args.size() ? args.at(next) : QString();
        ++next;
        from = m.capturedEnd();
    }
    out += pattern.mid(from);
    return out;
}

} // namespace MeetingListTexts
