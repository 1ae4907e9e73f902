#include "screens/CommonViewController.h"

#include "os/Log.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

void CommonViewController::doBack(bool animated)
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(animated);
}

void CommonViewController::promtAndFinish(const QString& message)
{
    Log::warn(QStringLiteral("【%1】%2").arg(QString::fromLatin1(metaObject()->className()), message));
    NavigationController* nav = navigationController();
    if (!nav || nav->topViewController() != this)
        return;
    Toast::showText(message, nav->view());
    nav->popViewController(true);
}

void CommonViewController::hideNavigation()
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, true);
}

void CommonViewController::showNavigation()
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}
