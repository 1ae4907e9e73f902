#include "meeting/meeting/MeetingListTexts.h"

#include "app/LanguageManager.h"

#include <QRegularExpression>

namespace MeetingListTexts {

QString text(const char* key)
{
    const QString k = QString::fromLatin1(key);
    return LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_list_") + k, k);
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
