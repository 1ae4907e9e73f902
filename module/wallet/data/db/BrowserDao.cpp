#include "wallet/data/db/BrowserDao.h"

#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<std::optional<BrowserData>> BrowserDao::getBrowserData()
{
    co_return co_await attachedDatabase.run<std::optional<BrowserData>>(
        [](Connection& c) { return singleOrNone<BrowserData>(c, QStringLiteral("WHERE id = 1"), {}); });
}

QCoro::Task<void> BrowserDao::insertOrUpdate(QString json)
{
    co_await attachedDatabase.run<void>([json](Connection& c) {
        const auto found = singleOrNone<BrowserData>(c, QStringLiteral("WHERE id = 1"), {});
        if (!found) {
            BrowserCompanion values;
            values.setId(1).setJson(json);
            insert(c, values);
        } else {
            c.execute(QStringLiteral("UPDATE browser SET json = ? WHERE id = ?"), { json, qlonglong(found->id()) });
        }
    });
}
