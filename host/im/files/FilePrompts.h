#pragma once
// What the file senders show the user: warning toasts, alerts over a screen and
// the progress indicator while a file is prepared. The app's own by default
// (toasts, BasicTool's alerts, the HUD); tests install a recorder. Main thread.
#include <QString>

class QWidget;
class ViewController;

class FilePrompts {
public:
    virtual ~FilePrompts() = default;

    virtual void toastWarn(const QString& text) = 0;
    virtual void alertWarn(const QString& content, ViewController* parent) = 0;
    virtual void alert(const QString& title, const QString& content, const QString& buttonTitle, ViewController* parent)
        = 0;
    virtual void showHud(QWidget* parent, const QString& text) = 0;
    virtual void hideHud(QWidget* parent) = 0;

    static FilePrompts& current();
    static void setCurrent(FilePrompts* prompts); // not owned; nullptr restores the default
};
