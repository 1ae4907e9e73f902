#pragma once
// A backend library of the bundle folder: the one function it exports hands
// out its table, an object of virtual functions whose version() answers the
// version its caller was built with (Table::kVersion). The library stays
// loaded once opened. Any thread.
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
