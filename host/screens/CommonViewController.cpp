#include "screens/CommonViewController.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QPointer>

void CommonViewController::doBack(bool animated)
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(animated);
}

void CommonViewController::promtAndFinish(const QString& message)
{
    Log::warn(QStringLiteral("【%1】%2").arg(QString::fromLatin1(metaObject()->className()), message));
    NavigationController* nav = navigationController();
    Toast::showText(message, nav ? nav->view() : view());
    // Called while the screen is still being shown (from its set-up): it
    // closes once it is on top.
    QPointer<CommonViewController> weak(this);
    DispatchQueue::main().async([weak] {
        if (!weak)
            return;
        NavigationController* nav = weak->navigationController();
        if (nav && nav->topViewController() == weak)
            nav->popViewController(true);
    });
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

void fillBackground(QWidget* widget, const QColor& color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}
