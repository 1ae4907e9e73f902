#pragma once
// What the IM REST client shows the user: the progress HUD over a caller's view
// and the two alerts (network failure, IM token no longer valid). Installed by
// the app; tests install a recorder. Every call arrives on the main thread.
#include <QString>

class QWidget;

class RestUi {
public:
    virtual ~RestUi() = default;

    virtual void showHud(QWidget* parent) = 0;
    virtual void hideHud(QWidget* parent) = 0;
    // The alert whose button leads to the login screen.
    virtual void showAlertAndGotoLogin(const QString& title, const QString& content) = 0;
    virtual void showAlert(const QString& title, const QString& content, const QString& buttonTitle) = 0;

    // The installed UI, else the app's own: the progress HUD and BasicTool's alerts.
    static RestUi& current();
    static void setCurrent(RestUi* ui); // not owned; nullptr restores the default
};
