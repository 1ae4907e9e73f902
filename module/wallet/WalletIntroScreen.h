#pragma once
// The welcome and exit screens of the wallet: a dark page whose greeting
// slides in 300 ms after the start, over 1000 ms, and which ends itself 1500
// ms after the start (the welcome screen reveals the home below it; the exit
// screen leaves the wallet). Timers run on Clock::current().
#include "os/Timer.h"
#include "shell/TranslatedPage.h"

#include <QPointer>
#include <functional>
#include <utility>

class QLabel;
class QPropertyAnimation;

class WalletIntroScreen : public shell::TranslatedPage<QWidget> {
public:
    enum class Kind { welcome, exit };
    static constexpr int kRevealMs = 300;
    static constexpr int kSlideMs = 1000;
    static constexpr int kEndMs = 1500;

    // onEnd runs once, 1500 ms after the screen was made.
    WalletIntroScreen(Kind kind, std::function<void()> onEnd, QWidget* parent = nullptr);

    bool shown() const { return shown_; }
    // The greeting column's top edge for the screen's height: where it starts and where it ends.
    static int hiddenTop(Kind kind, int height) { return kind == Kind::welcome ? -80 : height; }
    static int shownTop(Kind kind, int height) { return kind == Kind::welcome ? height / 2 : height / 4; }

protected:
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reveal();
    void place();

    Kind kind_;
    bool shown_ = false;
    QWidget* column_;
    QLabel* greeting_;
    QPointer<QPropertyAnimation> slide_;
    Timer revealTimer_;
    Timer endTimer_;
};

// The screen the wallet opens on; its end reveals the home route below it.
class WelcomeScreen : public WalletIntroScreen {
public:
    explicit WelcomeScreen(std::function<void()> onEnd, QWidget* parent = nullptr)
        : WalletIntroScreen(Kind::welcome, std::move(onEnd), parent)
    {
    }
};

// The screen that says goodbye; its end leaves the wallet.
class ExitScreen : public WalletIntroScreen {
public:
    explicit ExitScreen(std::function<void()> onEnd, QWidget* parent = nullptr)
        : WalletIntroScreen(Kind::exit, std::move(onEnd), parent)
    {
    }
};
