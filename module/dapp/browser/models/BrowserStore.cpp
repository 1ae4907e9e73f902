#include "BrowserStore.h"

#include "wallet/data/db/BrowserDao.h"
#include "wallet/data/db/BrowserWindowsDao.h"

namespace browser {

DaoBrowserStore::DaoBrowserStore(BrowserDao& browser, BrowserWindowsDao& windows)
    : browser_(browser)
    , windows_(windows)
{
}

QCoro::Task<std::optional<QString>> DaoBrowserStore::browserJson()
{
    const std::optional<BrowserData> row = co_await browser_.getBrowserData();
    co_return row ? std::optional<QString>(row->json()) : std::nullopt;
}

QCoro::Task<void> DaoBrowserStore::saveBrowserJson(QString json)
{
    co_await browser_.insertOrUpdate(std::move(json));
}

QCoro::Task<QList<QPair<QString, QString>>> DaoBrowserStore::windows()
{
    QList<QPair<QString, QString>> rows;
    for (const BrowserWindow& w : co_await windows_.getBrowserWindowsList())
        rows.append({ w.id(), w.json() });
    co_return rows;
}

QCoro::Task<void> DaoBrowserStore::saveWindow(QString id, QString json)
{
    co_await windows_.insertOrUpdate(std::move(id), std::move(json));
}

} // namespace browser
