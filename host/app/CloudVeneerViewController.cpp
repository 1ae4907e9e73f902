#include "app/CloudVeneerViewController.h"

CloudVeneerViewController* CloudVeneerViewController::createDefault()
{
    return new CloudVeneerViewController;
}

CloudVeneerViewController::CloudVeneerViewController(QObject* parent)
    : BaseVeneerViewController(2, parent)
{
}

void CloudVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    setTitle(QStringLiteral("云"));
}
