#include "UrlHistory.h"

namespace browser {

QStringList UrlHistory::remember(QStringList history, const QString& address)
{
    if (address.isEmpty())
        return history;
    history.removeOne(address);
    history.prepend(address);
    return history.mid(0, kLimit);
}

QStringList UrlHistory::forget(QStringList history, const QString& entry)
{
    history.removeOne(entry);
    return history;
}

} // namespace browser
