#pragma once
// A backend library of the bundle folder: the one function it exports hands
// out its table, an object of virtual functions whose version() answers the
// version its caller was built with (Table::kVersion). The library stays
// loaded once opened. Any thread.
#include "os/Log.h"

#include <QString>

namespace bundlebackend {

// The function `entry` exported by the bundle's library `file`, or null, and
// why in `why`.
void* entryPoint(const QString& file, const char* entry, QString* why);

} // namespace bundlebackend

// The table the bundle's library `file` hands out from `entry`, or null, and
// why in `why`: the library cannot be opened, lacks the function, or its table
// is of another version.
template <class Table> Table* openBundleBackend(const QString& file, const char* entry, QString* why)
{
    using Entry = Table* (*)();
    const auto make = reinterpret_cast<Entry>(bundlebackend::entryPoint(file, entry, why));
    if (!make)
        return nullptr;
    Table* table = make();
    if (table && table->version() == Table::kVersion)
        return table;
    *why = QStringLiteral("%1 is of another version").arg(file);
    return nullptr;
}

// As openBundleBackend, once for each Table: the first call opens the library
// and every later one answers the same table, or the same failure, with its
// reason in `why`. A failure is logged once, `failureLog` followed by the
// reason (nothing is logged when it is empty: the callers say it with their
// own context).
template <class Table>
Table* openBundleBackendOnce(const QString& file, const char* entry, const QString& failureLog, QString* why)
{
    static QString failure;
    static Table* const opened = [&] {
        Table* found = openBundleBackend<Table>(file, entry, &failure);
        if (!found && !failureLog.isEmpty())
            Log::error(failureLog + failure);
        return found;
    }();
    if (why)
        *why = failure;
    return opened;
}
