#pragma once
// The browser's two bars. WebViewTabAppBar over the current tab: the home
// button (while the home page is on), the address box with the translate
// button, the tab counter (a tap opens the tab viewer, a long press its
// menu), reload and the network switch. TabViewerAppBar over the tab
// viewer: the add button, the counter and the menu (new tab, close all
// tabs, settings). Both read the models at every refresh. Named
// "browser.home", "browser.address", "browser.translate",
// "browser.tabCounter" (its menu "browser.tabMenu"), "browser.reload",
// "browser.network"; "browser.viewer.add", "browser.viewer.counter",
// "browser.viewer.menu" (its menu "browser.viewer.menuList").
#include "dapp/browser/BrowserScope.h"

#include <QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;
class QMenu;

namespace browser {

// A button that also tells a press held for half a second.
class TabCounter : public QPushButton {
    Q_OBJECT
public:
    explicit TabCounter(QWidget* parent = nullptr);
    void setCount(int count);

signals:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer hold_;
    bool held_ = false;
};

class WebViewTabAppBar : public QWidget {
    Q_OBJECT
public:
    WebViewTabAppBar(std::shared_ptr<BrowserScope> scope, QWidget* page, QWidget* parent = nullptr);
    void refresh();
    void addNewTab(bool incognito = false);

private:
    void build();
    static QCoro::Task<void> openAddress(QPointer<WebViewTabAppBar> self);
    static QCoro::Task<void> chooseLanguage(QPointer<WebViewTabAppBar> self);
    static QCoro::Task<void> chooseNetwork(QPointer<WebViewTabAppBar> self);
    void openTabViewer();
    void showTabMenu();

    std::shared_ptr<BrowserScope> scope_;
    QPointer<QWidget> page_;
    QVBoxLayout* layout_;
    QWidget* bar_ = nullptr;
    bool homeShown_ = false;
    QPushButton* address_ = nullptr;
    TabCounter* counter_ = nullptr;
    QWidget* network_ = nullptr;
    QString networkIcon_;
};

class TabViewerAppBar : public QWidget {
    Q_OBJECT
public:
    TabViewerAppBar(std::shared_ptr<BrowserScope> scope, QWidget* page, std::function<void()> openSettings,
        QWidget* parent = nullptr);
    void refresh();
    void addNewTab(const QUrl& url);
    void closeAllTabs();

private:
    static QCoro::Task<void> askAndAdd(QPointer<TabViewerAppBar> self);

    std::shared_ptr<BrowserScope> scope_;
    TabCounter* counter_;
    QMenu* menu_;
    QAction* closeAll_;
};

} // namespace browser
