#include "im/base/AppHooks.h"

#include "os/Log.h"
#include "ui/ApplicationWindow.h"
#include "ui/ViewController.h"

namespace {
std::function<ViewController*()>& mainProvider()
{
    static std::function<ViewController*()> p;
    return p;
}
std::function<void(bool)>& exitHandler()
{
    static std::function<void(bool)> h;
    return h;
}
std::function<QString(const QString&)>& textProvider()
{
    static std::function<QString(const QString&)> p;
    return p;
}
}

void AppHooks::setMainViewControllerProvider(std::function<ViewController*()> provider)
{
    mainProvider() = std::move(provider);
}

ViewController* AppHooks::mainViewController()
{
    if (mainProvider())
        return mainProvider()();
    ApplicationWindow* window = ApplicationWindow::keyWindow();
    return window ? window->topMostViewController() : nullptr;
}

void AppHooks::setExitAndGotoLogin(std::function<void(bool)> handler)
{
    exitHandler() = std::move(handler);
}

void AppHooks::exitAndGotoLogin(bool forgetLogin)
{
    if (exitHandler())
        exitHandler()(forgetLogin);
    else
        Log::warn(QStringLiteral("[AppHooks] no logout entry installed"));
}

void AppHooks::setLocalizedStringProvider(std::function<QString(const QString& key)> provider)
{
    textProvider() = std::move(provider);
}

QString AppHooks::localizedString(const QString& key)
{
    return textProvider() ? textProvider()(key) : key;
}
