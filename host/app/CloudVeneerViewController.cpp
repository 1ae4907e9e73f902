#include "app/CloudVeneerViewController.h"

#include "app/LanguageManager.h"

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
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("tab_cloud")));
}
