#pragma once
// The browser window: its tabs in order, the current one, and the mirror
// model that always shows the current tab (screens watch the mirror). Saved
// as one window document of the store, debounced; restored once when the
// browser opens. UI thread only.
#include "BrowserStore.h"
#include "ChangeNotifier.h"
#include "DebouncedSave.h"
#include "WebViewModel.h"

#include <QDateTime>
#include <QList>
#include <memory>

namespace browser {

// A tab of the window: its model and the key its view is made with.
struct BrowserTab {
    std::shared_ptr<WebViewModel> model;
    QString key;
    static BrowserTab of(std::shared_ptr<WebViewModel> model);
};

class WindowModel : public ChangeNotifier, public std::enable_shared_from_this<WindowModel> {
public:
    // Made with std::make_shared: the restore keeps the model while it reads.
    WindowModel(std::shared_ptr<BrowserStore> store, std::shared_ptr<WebViewModel> mirror);

    const QString& id() const { return id_; }
    const QString& name() const { return name_; }
    const QList<BrowserTab>& webViewTabs() const { return tabs_; }
    int currentTabIndex() const { return currentTabIndex_; }
    // The current tab's own model; null when there is none.
    std::shared_ptr<WebViewModel> currentTabModel() const;
    const std::shared_ptr<WebViewModel>& currentWebViewModel() const { return mirror_; }
    bool shouldSave() const { return shouldSave_; }
    const QDateTime& updatedTime() const { return updatedTime_; }

    void addTab(BrowserTab tab);
    void addTabs(const QList<BrowserTab>& list);
    void showTab(int index);
    // The last remaining tab becomes current, whichever tab was closed.
    void closeTab(int index);
    void closeAllTabs();

    void saveInfo();
    QCoro::Task<void> flushInfo();
    QCoro::Task<void> restoreInfo();
    // Releases every tab's web view and disposes its model; a pending save is
    // written first, with the tabs still there.
    void dispose() override;

    QJsonObject toMap() const;
    QString toJson() const;

private:
    void mirror(const std::shared_ptr<WebViewModel>& model);
    void resetMirror();

    std::shared_ptr<BrowserStore> store_;
    QString id_;
    QString name_;
    QDateTime updatedTime_;
    QDateTime createdTime_;
    QList<BrowserTab> tabs_;
    int currentTabIndex_ = -1;
    std::shared_ptr<WebViewModel> mirror_;
    bool shouldSave_ = true;
    bool disposed_ = false;
    DebouncedSave saver_;
};

} // namespace browser
