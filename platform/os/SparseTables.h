#pragma once
// Qt's hash tables keep the buckets of the largest size they ever had, so a
// table that held a burst of entries keeps that memory after they are gone.
// Called after a removal, this rebuilds the table at its size once it holds
// less than an eighth of its capacity: each rebuild follows at least seven
// times as many removals as it moves entries, so its cost stays constant per
// removal.
#include <QtGlobal>

namespace tables {

template <typename Table> void shrinkIfSparse(Table& table)
{
    constexpr qsizetype kSmall = 64; // small tables are left alone
    if (table.capacity() > kSmall && table.size() * 8 < table.capacity())
        table.squeeze();
}

} // namespace tables
