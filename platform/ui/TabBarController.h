#pragma once
// Screens side by side under a tab bar; one is selected and shown. Each tab
// shows its controller's tabBarItem() (title, images, badge). The bar can be
// hidden. Tab buttons are named "tabItem<N>", their badges "tabBadge<N>".
// Main thread only.
#include "ui/ViewController.h"

#include <QList>

class TabBar;
class QStackedLayout;

class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    // Replaces the tabs; the first one is selected.
    void setViewControllers(const QList<ViewController*>& controllers);
    QList<ViewController*> viewControllers() const;

    int selectedIndex() const { return selected_; }
    // Ignored for an index out of range.
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    bool isTabBarHidden() const { return barHidden_; }
    void setTabBarHidden(bool hidden, bool animated = false);
    TabBar* tabBar();

    static constexpr int kBarHeight = 49;

signals:
    void selectedIndexChanged(int index);

protected:
    QWidget* loadView() override;
    QList<ViewController*> appearanceChildren() const override;

private:
    void refreshBar();

    QList<QPointer<ViewController>> tabs_;
    int selected_ = -1;
    TabBar* bar_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    bool barHidden_ = false;
};
