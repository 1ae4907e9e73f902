#pragma once
// The browser table: one JSON document (row id 1) with the dapp browser's state.
#include "wallet/data/db/DaoBase.h"

#include <optional>

class BrowserDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& browser() const { return attachedDatabase.browser(); }

    QCoro::Task<std::optional<BrowserData>> getBrowserData();
    QCoro::Task<void> insertOrUpdate(QString json);
};
