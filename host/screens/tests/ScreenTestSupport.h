#pragma once
// What the utility screen tests share: a phone window with a navigation stack,
// the logged-in user, installed providers and the navigation bar's buttons.
#include "harness/TestSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "os/Config.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

#include <QAbstractButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace screentest {

// Taps the action titled title of the alert or sheet, as a finger does; false
// when there is no alert or it has no such action.
inline bool chooseAction(AlertController* alert, const QString& title)
{
    if (!alert)
        return false;
    for (int i = 0; i < alert->actions().size(); ++i)
        if (alert->actions().at(i).title == title) {
            if (auto* button = alert->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction%1").arg(i))) {
                button->click();
                return true;
            }
        }
    return false;
}

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Avatar and file requests go to a closed loopback port, never out.
        Config::instance().set(QStringLiteral("imrest.baseUrl"), QStringLiteral("http://127.0.0.1:9"));
        providers.alarms = std::make_shared<AlarmsProvider>();
        providers.friends = std::make_shared<FriendsListProvider>();
        providers.groups = std::make_shared<GroupsProvider>();
        IMProviders::install(providers);
        nav = new NavigationController(new ViewController);
        window.setRootViewController(nav);
        window.show();
    }
    void TearDown() override
    {
        IMProviders::clear();
        IMClientHooks::setLocalUserProvider(nullptr);
    }

    static void logInAs(const QString& uid)
    {
        auto me = std::make_shared<UserEntity>();
        me->setUser_uid(uid);
        me->setNickname(QStringLiteral("Me"));
        IMClientHooks::setLocalUserProvider([me] { return me; });
    }
    QToolButton* rightButton() { return nav->navigationBar()->findChild<QToolButton*>("navRightButton"); }
    AlertController* topAlert() { return qobject_cast<AlertController*>(window.topMostViewController()); }

    IMProviders::Set providers;
    ApplicationWindow window;
    NavigationController* nav = nullptr;
};

} // namespace screentest
