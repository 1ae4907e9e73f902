#pragma once
// One screen of the phone UI: owns a QWidget view made on first use and gets
// the appearance calls in the order a phone UI kit gives them. Main thread only.
//
// Ownership: a container (window root, navigation stack, tab bar, presenter)
// adopts a controller that has no QObject parent and deletes it later when the
// controller leaves it. A caller that wants to keep a controller across
// removals gives it a QObject parent of its own.
#include "ui/ApplicationWindow.h"
#include "ui/BarButtonItem.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class NavigationController;
class TabBarController;
class TabBarItem;

class ViewController : public QObject {
    Q_OBJECT
public:
    enum class PresentationStyle {
        FullScreen, // covers the window; the screens below disappear
        Sheet, // a card below the top edge over a dimmed backdrop; the screens below stay
        OverFullScreen, // covers the window with a see-through backdrop (alerts); the screens below stay
    };
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The view, made by loadView() then viewDidLoad() on the first call.
    QWidget* view();
    bool isViewLoaded() const;
    // The part of its window's safe-area insets that the view lies under; zero
    // while the view is in no application window.
    QMargins safeAreaInsets() const;
    // The colour the view fills its background with (white unless set). A
    // palette, not a style sheet: it does not paint boxes behind the child
    // widgets, which hosted screens draw in their own colours.
    void setViewBackgroundColor(const QColor& color);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    BarButtonItem leftBarButtonItem() const { return leftItem_; }
    void setLeftBarButtonItem(const BarButtonItem& item);
    BarButtonItem rightBarButtonItem() const { return rightItem_; }
    void setRightBarButtonItem(const BarButtonItem& item);
    TabBarItem* tabBarItem();

    // The status-bar style this screen wants; a container may hand the
    // question to one of its children.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }

    // Set on a screen pushed above the first one of a stack: the tab bar
    // hides while it is on top (the tab controller's owner applies it).
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    ViewController* parentViewController() const { return parentController_; }
    QList<ViewController*> childViewControllers() const;
    // The nearest enclosing navigation / tab bar controller (this one excluded).
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    // The window showing this controller (through parents and presenters), or null.
    ApplicationWindow* window() const;

    // Presents vc over this controller. Refused (with a warning, completion not
    // run) when this controller already presents one or vc is shown elsewhere.
    // Transitions are instant; completion runs before the call returns.
    void presentViewController(ViewController* vc, bool animated = true, std::function<void()> completion = {});
    // On a presenter: dismisses what it presents (and everything above that).
    // On a presented controller that presents nothing: dismisses itself.
    void dismissViewController(bool animated = true, std::function<void()> completion = {});
    // What this controller presents; a child of a container answers for the
    // outermost container, which is the one that presents.
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const { return presenting_; }
    // This controller when it presents nothing, else the last one of the presented chain.
    ViewController* topMostPresentedViewController();
    PresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(PresentationStyle style) { presentationStyle_ = style; }

    // True only inside the appearance calls of the matching transition.
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // Being popped, removed from its container, or dismissed (itself or an
    // enclosing controller): the screen is going away for good.
    bool isBeingPoppedOrDismissed() const;
    AppearState appearState() const { return appearState_; }

signals:
    // The title or a bar button changed: the navigation bar redraws.
    void navigationItemChanged();

protected:
    // Makes the view; the default is an empty white widget.
    virtual QWidget* loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

    // Containment for container controllers.
    void addChildViewController(ViewController* child);
    void removeChildViewController(ViewController* child);
    // The children that appear and disappear with this controller.
    virtual QList<ViewController*> appearanceChildren() const { return {}; }

    // Appearance transitions: begin calls will-appear/disappear, end calls
    // did-appear/disappear; both forward to appearanceChildren(). A begin that
    // would not change the state does nothing, nor does its end.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Drops a controller that left its container: deleted later when the
    // container (owner) adopted it.
    static void releaseRemoved(ViewController* vc, QObject* owner);

private:
    friend class ApplicationWindow;
    friend class NavigationController;
    friend class TabBarController;

    void adoptBy(QObject* owner);
    QList<ViewController*> presentedChain() const;
    // The outermost container of this controller (itself when it has no parent):
    // the controller that presents on its behalf.
    ViewController* presentationHost() const;
    // The first controller of the presentation chain this controller is in.
    ViewController* chainBase() const;
    static QList<ViewController*> visibleOf(ViewController* base);
    static bool chainOnScreen(ViewController* base);
    void dismissChainAbove(bool animated, std::function<void()> completion);

    QPointer<QWidget> view_;
    bool viewLoaded_ = false;
    QString title_;
    BarButtonItem leftItem_;
    BarButtonItem rightItem_;
    TabBarItem* tabBarItem_ = nullptr;
    bool hidesBottomBarWhenPushed_ = false;

    QPointer<ViewController> parentController_;
    QList<QPointer<ViewController>> children_;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    QPointer<ApplicationWindow> rootOfWindow_;
    PresentationStyle presentationStyle_ = PresentationStyle::FullScreen;

    AppearState appearState_ = AppearState::Disappeared;
    bool transitionPending_ = false;
    bool transitionAnimated_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
};
