#pragma once
// The URL dialog's history: the last 20 addresses it returned, newest first,
// no two alike, kept in the wallet's preferences under "url_search_history".
// Plain list operations; the dialog reads and writes the store.
#include <QStringList>

namespace browser {

struct UrlHistory {
    static constexpr int kLimit = 20;
    static inline const QString kKey = QStringLiteral("url_search_history");

    // The address moved (or put) to the front, the list cut to the limit.
    static QStringList remember(QStringList history, const QString& address);
    static QStringList forget(QStringList history, const QString& entry);
};

} // namespace browser
