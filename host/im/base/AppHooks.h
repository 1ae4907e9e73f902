#pragma once
// What the alert helpers need of the application, which fills these hooks at
// start-up: its main screen, the settings screen's logout entry, and its
// native texts. Main thread.
#include <QString>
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

    // The app's native text of a key in the app's language (the host's one
    // text table lives above this library); until the app sets it, the key.
    static void setLocalizedStringProvider(std::function<QString(const QString& key)> provider);
    static QString localizedString(const QString& key);
};
