#pragma once
// Where the browser's state is kept: the browser document (row 1 of the
// browser table) and one document per window. DaoBrowserStore keeps them in
// the wallet database. Calls are asynchronous; failures are thrown.
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class BrowserDao;
class BrowserWindowsDao;

namespace browser {

class BrowserStore {
public:
    virtual ~BrowserStore() = default;
    virtual QCoro::Task<std::optional<QString>> browserJson() = 0;
    virtual QCoro::Task<void> saveBrowserJson(QString json) = 0;
    // Every window row (id, json) in the table's order.
    virtual QCoro::Task<QList<QPair<QString, QString>>> windows() = 0;
    virtual QCoro::Task<void> saveWindow(QString id, QString json) = 0;
};

class DaoBrowserStore : public BrowserStore {
public:
    // The DAOs belong to the wallet's database and outlive the store.
    DaoBrowserStore(BrowserDao& browser, BrowserWindowsDao& windows);
    QCoro::Task<std::optional<QString>> browserJson() override;
    QCoro::Task<void> saveBrowserJson(QString json) override;
    QCoro::Task<QList<QPair<QString, QString>>> windows() override;
    QCoro::Task<void> saveWindow(QString id, QString json) override;

private:
    BrowserDao& browser_;
    BrowserWindowsDao& windows_;
};

} // namespace browser
