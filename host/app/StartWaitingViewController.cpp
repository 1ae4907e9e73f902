#include "app/StartWaitingViewController.h"

#include "ui/HostPalette.h"
#include "ui/ProgressHUD.h"

StartWaitingViewController::StartWaitingViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("imStartWaiting"));
}

QWidget* StartWaitingViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("imStartWaiting.view"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, hostpalette::launch::page);
    root->setPalette(palette);
    // The HUD keeps itself centred when the view resizes.
    ProgressHUD::showHUDAddedTo(root, false);
    return root;
}
