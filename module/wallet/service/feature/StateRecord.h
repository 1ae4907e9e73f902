#pragma once
// What the features' immutable state records share: a copy with changes
// (rebuild) and the check of required fields when a record is built. A record
// is a plain value with operator== over all its fields; its text form, where
// one exists, leaves secret fields out.
#include "wallet/core/WalletCoreError.h"

#include <QString>
#include <optional>
#include <utility>

namespace brindle {

// A copy of the record with update applied; the record's check runs on the result.
template <class Record, class Update> Record rebuild(const Record& record, Update&& update)
{
    Record copy = record;
    std::forward<Update>(update)(copy);
    copy.check();
    return copy;
}

// Fails the build of a record whose required field has no value.
template <class T> void requireField(const std::optional<T>& value, const char* record, const char* field)
{
    if (!value)
        throw WalletCoreError(QStringLiteral("Tried to build \"%1\" without its required field \"%2\".")
                .arg(QLatin1String(record), QLatin1String(field)));
}

} // namespace brindle
