#include "app/MallVeneerViewController.h"

MallVeneerViewController* MallVeneerViewController::createDefault()
{
    return new MallVeneerViewController;
}

MallVeneerViewController::MallVeneerViewController(QObject* parent)
    : BaseVeneerViewController(0, parent)
{
}

void MallVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    setTitle(QStringLiteral("商城"));
}
