#pragma once
// The browser's models over a real wallet database file of the test's home;
// models() builds a fresh set over the same file, as a restart of the app does.
#include "WalletDbTestSupport.h"
#include "dapp/browser/BrowserScope.h"

namespace browsertest {

using namespace browser;

// Counts the writes that reach the real store.
class CountingStore : public BrowserStore {
public:
    explicit CountingStore(std::shared_ptr<BrowserStore> inner)
        : inner_(std::move(inner))
    {
    }
    QCoro::Task<std::optional<QString>> browserJson() override { return inner_->browserJson(); }
    QCoro::Task<void> saveBrowserJson(QString json) override
    {
        ++browserWrites;
        return inner_->saveBrowserJson(std::move(json));
    }
    QCoro::Task<QList<QPair<QString, QString>>> windows() override { return inner_->windows(); }
    QCoro::Task<void> saveWindow(QString id, QString json) override
    {
        ++windowWrites;
        return inner_->saveWindow(std::move(id), std::move(json));
    }
    int browserWrites = 0;
    int windowWrites = 0;

private:
    std::shared_ptr<BrowserStore> inner_;
};

class BrowserFixture : public walletdbtest::WalletDbTest {
protected:
    std::shared_ptr<CountingStore> store()
    {
        return std::make_shared<CountingStore>(
            std::make_shared<DaoBrowserStore>(manager().browserDao(), manager().browserWindowsDao()));
    }
    std::shared_ptr<BrowserScope> scope(std::shared_ptr<BrowserStore> s = {}, BrowserScope::Services services = {})
    {
        return std::make_shared<BrowserScope>(s ? s : store(), std::move(services));
    }
    // A fresh set of models over the same file, restored as the page does.
    std::shared_ptr<BrowserScope> restored()
    {
        auto s = scope();
        walletdbtest::await(s->browserModel()->restore());
        walletdbtest::await(s->windowModel()->restoreInfo());
        return s;
    }
    static BrowserTab tabAt(const QString& url) { return BrowserTab::of(WebViewModel::withUrl(QUrl(url))); }
    static QStringList urls(const WindowModel& w)
    {
        QStringList list;
        for (const BrowserTab& t : w.webViewTabs())
            list << t.model->url().value_or(QUrl()).toString();
        return list;
    }
};

} // namespace browsertest
