#pragma once
// A stack of screens under a navigation bar (title, back button, left and
// right bar buttons). Transitions are instant. Main thread only.
// Bar widgets: "navigationBar", "navTitleLabel", "navBackButton",
// "navLeftButton", "navRightButton".
#include "ui/ViewController.h"

#include <QList>

class NavigationBar;
class QStackedLayout;

class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    // Pushes vc on top; ignored (with a warning) when vc is already in a container.
    virtual void pushViewController(ViewController* vc, bool animated = true);
    // Pops the top screen; null (nothing popped) when only the root is left.
    // Popped screens the stack owned stay valid until the event loop runs again.
    ViewController* popViewController(bool animated = true);
    // Pops everything above the root; returns the popped screens, bottom first.
    QList<ViewController*> popToRootViewController(bool animated = true);
    // Pops everything above vc; empty when vc is not in the stack.
    QList<ViewController*> popToViewController(ViewController* vc, bool animated = true);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    // What the user sees: the top screen, or what it presents.
    ViewController* visibleViewController() const;

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    NavigationBar* navigationBar();

    static constexpr int kBarHeight = 44;

protected:
    QWidget* loadView() override;
    QList<ViewController*> appearanceChildren() const override;
    // A new screen is about to show on top (push or pop): called after the
    // leaving screen's viewWillDisappear and before the new one's
    // viewWillAppear. A subclass styles the bar for it here.
    virtual void willShowViewController(ViewController* vc, bool animated)
    {
        Q_UNUSED(vc);
        Q_UNUSED(animated);
    }

private:
    // Replaces the stack; the top changes with appearance calls when shown.
    void replaceStack(const QList<ViewController*>& stack, bool pushing, bool animated);
    void refreshBar();

    QList<QPointer<ViewController>> stack_;
    NavigationBar* bar_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    bool barHidden_ = false;
};
