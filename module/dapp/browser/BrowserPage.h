#pragma once
// The multi-tab browser's screen, on the route "/global_browser". At its
// first showing on a route it restores the stored browser and window, then
// opens its address in a new tab unless the last stored tab is on the same
// site. It shows the current tab under its bar with a progress line over
// the tab's top edge, the empty tab when there is none, or the tab viewer
// while the browser model asks for it. A back press goes back in the page,
// else closes the tab, else (no tab left) leaves the browser; on the tab
// viewer it only hides the viewer. A finger lifted on the tab page outside
// the field that has the keyboard closes it. Named "browser.page"; "browser.progress",
// "browser.empty" (its button "status.button"), "browser.viewer".
#include "dapp/browser/BrowserScope.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

namespace browser {

class WebViewTab;
class BrowserAppBar;
class TabViewerAppBar;
class TabViewer;

class BrowserPage : public QWidget {
    Q_OBJECT
public:
    BrowserPage(std::shared_ptr<BrowserScope> scope, QString url, QWidget* parent = nullptr);
    ~BrowserPage() override;

    const std::shared_ptr<BrowserScope>& scope() const { return scope_; }
    // The system back on the browser; true when the route may be popped.
    bool handleBack();
    // Whether the start-up (restore and first tab) has finished.
    bool ready() const { return ready_; }
    WebViewTab* currentTabView() const;
    BrowserAppBar* appBar() const { return bar_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<void> startUp(QPointer<BrowserPage> self, std::shared_ptr<BrowserScope> scope, QUrl url);
    // Shows the address: its open tab, else a new one.
    static void showAddress(const std::shared_ptr<BrowserScope>& scope, const QUrl& url);
    void scheduleRefresh();
    void refresh();
    void openSettings();

    std::shared_ptr<BrowserScope> scope_;
    QUrl url_;
    QStackedWidget* layers_;
    BrowserAppBar* bar_;
    TabViewerAppBar* viewerBar_;
    QWidget* tabPage_ = nullptr;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    QProgressBar* progress_;
    QWidget* empty_;
    TabViewer* viewer_;
    QPointer<WebViewTab> tabView_;
    QString tabKey_;
    int browserListener_ = 0;
    int windowListener_ = 0;
    int mirrorListener_ = 0;
    int refreshListeners_[3] = { 0, 0, 0 };
    bool refreshPending_ = false;
    bool guarded_ = false;
    bool ready_ = false;
};

} // namespace browser
