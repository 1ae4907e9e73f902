#pragma once
// The browser's two bars. WebViewTabAppBar over the current tab: the home
// button (while the home page is on), the address box with the translate
// button, the tab counter (a tap opens the tab viewer, a long press its
// menu), reload and the network switch. TabViewerAppBar over the tab
// viewer: the add button, the counter and the menu (new tab, close all
// tabs, settings; its entries "browser.viewer.newTab", ".closeAll",
// ".settings"). Both read the models at every refresh. Named
// "browser.home", "browser.address", "browser.translate",
// "browser.tabCounter" (its menu "browser.tabMenu"), "browser.reload",
// "browser.network"; "browser.viewer.add", "browser.viewer.counter",
// "browser.viewer.menu" (its menu "browser.viewer.menuList").
// BrowserAppBar shows the tab's bar, or the find-on-page bar in its place
// once the tab menu's "Find on page" asks for it: its field
// "browser.find.field", the count "browser.find.count" and the buttons
// "browser.find.previous", "browser.find.next" and "browser.find.close".
#include "dapp/browser/BrowserScope.h"
#include "dapp/browser/FindOnPage.h"

#include <QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QMenu;

namespace browser {

class CustomPopupMenu;
class CustomPopupMenuItem;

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
    // What the tab menu's "Find on page" runs.
    void setFindOnPage(std::function<void()> show) { showFind_ = std::move(show); }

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
    std::function<void()> showFind_;
};

// The find-on-page bar: works on the current tab's web view; its searches do
// nothing while the tab has none. The close button clears the matches,
// empties the field and runs `hide`, with a web view or without.
class FindOnPageAppBar : public QWidget {
    Q_OBJECT
public:
    FindOnPageAppBar(std::shared_ptr<BrowserScope> scope, std::function<void()> hide, QWidget* parent = nullptr);
    void find(FindOnPage::Step step);
    void close();
    // Puts the keyboard in the field.
    void focusField();
    // Follows the current tab: another tab's page has no matches to count.
    void refresh();

private:
    veneer::WebSurface* page() const;
    void showCount();

    std::shared_ptr<BrowserScope> scope_;
    std::function<void()> hide_;
    QLineEdit* field_;
    QLabel* count_;
    FindOnPage state_;
    QPointer<veneer::WebSurface> searched_;
};

// The bar over the tab page: the tab's bar, or the find-on-page bar while
// the find flag is up (the flag is down when the bar is made).
class BrowserAppBar : public QWidget {
    Q_OBJECT
public:
    BrowserAppBar(std::shared_ptr<BrowserScope> scope, QWidget* page, QWidget* parent = nullptr);
    void refresh();
    void setFinding(bool finding);
    bool finding() const { return finding_; }
    WebViewTabAppBar* tabBar() const { return tabBar_; }
    FindOnPageAppBar* findBar() const { return findBar_; }

private:
    WebViewTabAppBar* tabBar_;
    FindOnPageAppBar* findBar_;
    bool finding_ = false;
};

class TabViewerAppBar : public QWidget {
    Q_OBJECT
public:
    TabViewerAppBar(std::shared_ptr<BrowserScope> scope, QWidget* page, std::function<void()> openSettings,
        QWidget* parent = nullptr);
    void refresh();
    void addNewTab(const QUrl& url);
    void closeAllTabs();

    // The menu's values; the entries show them in the user's language.
    static inline const QString kNewTab = QStringLiteral("New tab");
    static inline const QString kCloseAllTabs = QStringLiteral("Close all tabs");
    static inline const QString kSettings = QStringLiteral("Settings");
    // How long after the menu closed a tab choice runs.
    static constexpr int kChoiceDelayMs = 300;

    // Runs a tab choice of the menu once it has gone; other values do nothing.
    void popupMenuChoiceAction(const QString& choice);

private:
    static QCoro::Task<void> askAndAdd(QPointer<TabViewerAppBar> self);

    std::shared_ptr<BrowserScope> scope_;
    std::function<void()> openSettings_;
    TabCounter* counter_;
    CustomPopupMenu* menu_;
    CustomPopupMenuItem* newTab_;
    CustomPopupMenuItem* closeAll_;
    CustomPopupMenuItem* settings_;
};

} // namespace browser
