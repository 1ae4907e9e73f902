#include "wallet/data/db/BrowserDao.h"

#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<std::optional<BrowserData>> BrowserDao::getBrowserData()
{
    auto work = attachedDatabase.run<std::optional<BrowserData>>(
        [](Connection& c) { return singleOrNone<BrowserData>(c, QStringLiteral("WHERE id = 1"), {}); });
    co_return co_await std::move(work);
}

QCoro::Task<void> BrowserDao::insertOrUpdate(QString json)
{
    auto work = attachedDatabase.run<void>([json](Connection& c) {
        const auto found = singleOrNone<BrowserData>(c, QStringLiteral("WHERE id = 1"), {});
        if (!found) {
            BrowserCompanion values;
            values.setId(1).setJson(json);
            insert(c, values);
        } else {
            c.execute(QStringLiteral("UPDATE browser SET json = ? WHERE id = ?"), { json, qlonglong(found->id()) });
        }
    });
    co_await std::move(work);
}
