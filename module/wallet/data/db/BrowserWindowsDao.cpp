#include "wallet/data/db/BrowserWindowsDao.h"

#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<QList<BrowserWindow>> BrowserWindowsDao::getBrowserWindowsList()
{
    co_return co_await attachedDatabase.run<QList<BrowserWindow>>(
        [](Connection& c) { return select<BrowserWindow>(c); });
}

QCoro::Task<void> BrowserWindowsDao::insertOrUpdate(QString id, QString json)
{
    co_await attachedDatabase.run<void>([id, json](Connection& c) {
        const auto found = singleOrNone<BrowserWindow>(c, QStringLiteral("WHERE id = ?"), { id });
        if (!found) {
            BrowserWindowsCompanion values;
            values.setId(id).setJson(json);
            insert(c, values);
        } else {
            c.execute(QStringLiteral("UPDATE browser_windows SET json = ? WHERE id = ?"), { json, found->id() });
        }
    });
}
