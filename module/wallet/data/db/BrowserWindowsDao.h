#pragma once
// The browser_windows table: one JSON document per saved browser window.
#include "wallet/data/db/DaoBase.h"

class BrowserWindowsDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& browserWindows() const { return attachedDatabase.browserWindows(); }

    QCoro::Task<QList<BrowserWindow>> getBrowserWindowsList();
    QCoro::Task<void> insertOrUpdate(QString id, QString json);
};
