#include "app/MallVeneerViewController.h"

#include "app/LanguageManager.h"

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
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("tab_mall")));
}
