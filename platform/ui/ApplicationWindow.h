#pragma once
// The phone-sized main window (390 x 844 points): shows one root controller
// and, above it, the chain of controllers it presents. Main thread only.
#include <QMainWindow>
#include <QMargins>
#include <QPointer>

class ViewController;

// How the status bar draws over a screen: dark content on light screens, light
// content on dark ones, or the system's choice.
enum class StatusBarStyle { Default, DarkContent, LightContent };

class ApplicationWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;
    static constexpr int kHeight = 844;

    explicit ApplicationWindow(QWidget* parent = nullptr);
    ~ApplicationWindow() override;

    // Switches the root screen. The window adopts a parentless controller; the
    // previous root and what it presented disappear and are released.
    void setRootViewController(ViewController* vc);
    ViewController* rootViewController() const;

    // Shows the window and makes it the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The key window of the process, or null.
    static ApplicationWindow* keyWindow();

    // The root when it presents nothing, else the last of its presented chain.
    ViewController* topMostViewController() const;

    // The widget that holds the root view and the presented views.
    QWidget* contentView() const;
    // Puts the alerts and action sheets it shows above everything else drawn
    // over its screens (toasts among them): nothing covers the question asked.
    void raiseAlerts();

    // The edges of the window that the system's bars and the screen's cut-outs
    // cover. This window draws neither, so they are zero unless set (a test
    // plays a phone with a notch this way).
    QMargins safeAreaInsets() const { return safeAreaInsets_; }
    void setSafeAreaInsets(const QMargins& insets);

    // The application's status-bar style. Our window draws no status bar; the
    // value is kept for whatever shows one (and for tests).
    static StatusBarStyle statusBarStyle();
    static void setStatusBarStyle(StatusBarStyle style);

signals:
    void safeAreaInsetsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ViewController;
    class Content;

    // Presentation support for ViewController.
    void addPresentedView(ViewController* vc);
    void removePresentedView(ViewController* vc);
    void layoutViews();
    // The controllers of the chain that can be seen: from the last full-screen
    // one (or the root) to the end.
    QList<ViewController*> visibleControllers() const;

    struct Presented {
        QPointer<ViewController> vc;
        QPointer<QWidget> backdrop;
    };

    Content* content_ = nullptr;
    QPointer<ViewController> root_;
    QList<Presented> presented_;
    bool appeared_ = false;
    QMargins safeAreaInsets_;
};
