#pragma once
// The screen the user lives in after login: five tabs in a fixed order
// (Finance, Activity, Cloud as hosted screens, Messages as the native
// recent-chats list, Mine as a hosted screen), tab titles in the host language,
// the unread total as a badge on the Messages tab and the app icon, and the
// tab bar hidden while the selected tab shows a sub page or a pushed screen.
// A login without a product token gets a Finance tab that says finance is not
// available for it. Main thread only.
#include "app/TabBarVisibility.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

class IMClientBridge;
class NavigationController;
class TabBarItem;
class VeneerContainerViewController;

class MainTabsViewController : public TabBarController {
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    static constexpr int kMessagesTab = 3;

    // The Messages tab's screen; the placeholder list when none is installed.
    static void setAlarmsScreenFactory(std::function<ViewController*()> factory);
    // The Mine tab's screen when it is not the hosted Mine container: a
    // factory that answers null keeps the container.
    static void setMineScreenFactory(std::function<ViewController*()> factory);
    // Opens the chat a notification is about (its userInfo) over the
    // Messages tab's list; the program installs it with its chat screens.
    using ChatOpener = std::function<void(NavigationController* nav, const QVariantMap& about)>;
    static void setChatOpener(ChatOpener opener);

    explicit MainTabsViewController(std::shared_ptr<IMClientBridge> im, QObject* parent = nullptr);
    ~MainTabsViewController() override;

    TabBarItem* itemAlarms() const { return itemAlarms_; }
    bool isTabBarHiddenByVeneer() const { return isTabBarHiddenByVeneer_; }
    VeneerContainerViewController* containerAt(int index) const;

    void refreshAlarmsUnreadNumShow();
    // A click on a notification about a chat: the Messages tab, with that
    // chat open on its list.
    void openChatOf(const QVariantMap& about);
    void refreshTabBarVisibilityForCurrentState();
    void updateTabTitles();
    // The state the rule reads, for the selected tab.
    TabBarVisibility currentVisibilityState() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGUI();
    NavigationController* addTab(
        ViewController* root, const QString& title, const QString& imgName, const QString& selectedImgName);
    NavigationController* sw_currentNavigationController() const;
    void sw_applyTabBarVisibilityForCurrentState();
    void scheduleApply();

    std::shared_ptr<IMClientBridge> im_;
    QList<NavigationController*> navs_;
    QPointer<TabBarItem> itemAlarms_;
    bool isTabBarHiddenByVeneer_ = false;
    int alarmsObserver_ = 0;
    bool applyScheduled_ = false;
};
