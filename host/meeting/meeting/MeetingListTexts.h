#pragma once
// The native meeting list's texts: the host's native texts under
// "meeting_list_" (app/data/native-language.json) in the app's language, and
// the filling of their "%@" and "%d" slots in order.
#include <QString>
#include <QStringList>

namespace MeetingListTexts {
// The text of a key; the key itself when the table lacks it.
QString text(const char* key);
// Fills the slots of pattern ("%@", "%d") with args in order.
QString fill(QString pattern, const QStringList& args);
inline QString format(const char* key, const QStringList& args)
{
    return fill(text(key), args);
}
}
