#pragma once
// What the alert helpers need of the application, which fills these hooks at
// start-up: its main screen, and the settings screen's logout entry. Main thread.
#include <functional>

class ViewController;

class AppHooks {
public:
    // The app's main screen; null (the default) means the key window's top-most screen.
    static void setMainViewControllerProvider(std::function<ViewController*()> provider);
    static ViewController* mainViewController();

    // The settings screen's logout entry; the flag also forgets the remembered login.
    static void setExitAndGotoLogin(std::function<void(bool forgetLogin)> handler);
    static void exitAndGotoLogin(bool forgetLogin);
};
