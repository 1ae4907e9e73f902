#include "screens/RootViewController.h"

#include "app/LanguageManager.h"
#include "os/Log.h"
#include "screens/QRCodeScheme.h"
#include "screens/SearchSections.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"

#include <QPointer>

void RootViewController::initGUI()
{
    setRightBarButtonItem({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_add_symbol")),
        QIcon(), [this] { doMores(); } });
    setLeftBarButtonItem({ LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_search")), QIcon(),
        [this] { doSearch(); } });
}

void RootViewController::doMores()
{
    auto* menu = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<RootViewController> weak(this);
    const QStringList titles = moreMenuTitles();
    for (int i = 0; i < titles.size(); ++i) {
        menu->addAction({ titles[i], AlertAction::Style::Default, [weak, i] {
                             if (weak)
                                 weak->onMoreMenuItem(i + 1);
                         } });
    }
    menu->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
    presentViewController(menu, true);
}

QStringList RootViewController::moreMenuTitles() const
{
    return { LanguageManager::sharedManager().localizedString(QStringLiteral("add_friend")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("create_group")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("scan")) };
}

void RootViewController::onMoreMenuItem(int item)
{
    switch (item) {
    case 1:
        gotoAddFriends();
        break;
    case 2:
        gotoCreateGroup();
        break;
    case 3:
        gotoScan();
        break;
    default:
        break;
    }
}

void RootViewController::doSearch()
{
    ViewControllerFactory::goSearchViewController(
        navigationController(), SearchSections::standardSections(), QString(), false);
}

void RootViewController::gotoAddFriends()
{
    ViewControllerFactory::goFindFriendViewController(navigationController());
}

void RootViewController::gotoCreateGroup()
{
    ViewControllerFactory::goGroupMemberViewController(navigationController(), 0, QString(), true, QString());
}

void RootViewController::gotoScan()
{
    QPointer<RootViewController> weak(this);
    QRCodeScheme::gotoQrCodeScan(navigationController(), [weak](const QString& text) {
        Log::info(QStringLiteral("2维码扫描的结果是：%1").arg(text));
        if (weak)
            QRCodeScheme::processQRCodeScanResult(text, weak->navigationController(), weak->view(), weak);
    });
}
