#include "account/AccountScreens.h"

#include "account/AboutViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/InviteFriendViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "screens/MoreViewController.h"
#include "screens/ViewControllerFactory.h"

void AccountScreens::install()
{
    LoginViewController::install();
    ViewControllerFactory::setMaker(QStringLiteral("RegisterViewController"), [](const ScreenArguments& a) {
        return new RegisterViewController(
            a.values.value(0).toBool(), a.values.value(1).toString(), a.values.value(2).toString());
    });
    ViewControllerFactory::setMaker(QStringLiteral("ForgetPasswordViewController"),
        [](const ScreenArguments&) { return new ForgetPasswordViewController; });
    ViewControllerFactory::setMaker(QStringLiteral("InviteFriendViewController"),
        [](const ScreenArguments& a) { return new InviteFriendViewController(a.values.value(0).toString()); });
    ViewControllerFactory::setMaker(
        QStringLiteral("AboutViewController"), [](const ScreenArguments&) { return new AboutViewController; });
    MoreViewController::setNavigationHooks(
        [](ViewController* from) { ViewControllerFactory::goUserViewController(from->navigationController()); },
        [](ViewController* from) { ViewControllerFactory::goAboutViewController(from->navigationController()); });
}
