#pragma once
// Native screens on a phone-sized window against the loopback IM
// server and REST fake: a navigation stack to push them on, the group records
// of the world, and taps on widgets and alert actions.
#include "MessagingFixture.h"
#include "harness/TestSupport.h"
#include "im/base/GroupEntity.h"
#include "im/providers/GroupsProvider.h"
#include "imserver/FakeImServer.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QTest>
#include <functional>
#include <memory>

class NativeScreens : public MessagingFixture {
protected:
    void TearDown() override
    {
        window.reset();
        ViewControllerFactory::clearMakers();
        MessagingFixture::TearDown();
    }

    // A fresh window whose navigation stack holds an empty root screen.
    void showWindow()
    {
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
    }

    AlertController* topAlert() const { return qobject_cast<AlertController*>(window->topMostViewController()); }
    // Taps the named action of the sheet or alert on top.
    void choose(const QString& title)
    {
        AlertController* alert = topAlert();
        ASSERT_TRUE(alert);
        for (int i = 0; i < alert->actions().size(); ++i)
            if (alert->actions().at(i).title == title) {
                auto* button = alert->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction%1").arg(i));
                ASSERT_TRUE(button);
                button->click();
                settle();
                return;
            }
        FAIL() << "no action " << title.toStdString();
    }
    void tap(QWidget* w)
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }
    template <class T = QWidget> T* find(ViewController* vc, const QString& name)
    {
        return vc->view()->findChild<T*>(name);
    }

    std::unique_ptr<ApplicationWindow> window;
    NavigationController* nav = nullptr;
};

class GroupInfoScreens : public NativeScreens {
protected:
    static inline const QString kMyGroup = QStringLiteral("700009");

    template <class Screen>
    Screen* open(const std::shared_ptr<GroupEntity>& group, const std::function<void(Screen*)>& beforeShown = {})
    {
        showWindow();
        auto* screen = new Screen(group);
        if (beforeShown)
            beforeShown(screen);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }

    // A group this account owns, known to the server and the local list.
    std::shared_ptr<GroupEntity> myGroup()
    {
        rest->addGroup(QJsonObject { { "g_id", kMyGroup }, { "g_name", "Mine" }, { "g_owner_user_uid", kMe },
                           { "g_owner_name", "Me" }, { "g_member_count", "2" } },
            { kMe, kFriend });
        server->setGroupMembers(kMyGroup, { kMe, kFriend });
        auto g = std::make_shared<GroupEntity>();
        g->setG_id(kMyGroup);
        g->setG_name(QStringLiteral("Mine"));
        g->setG_owner_user_uid(kMe);
        g->setG_owner_name(QStringLiteral("Me"));
        g->setG_member_count(QStringLiteral("2"));
        groups()->putGroup(g);
        return g;
    }

    void friendInGroup(const QString& text)
    {
        const QString parent = FakeImServer::newFingerPrint();
        peer(kFriend).sendCommonData("0", groupBody(kFriend, kGroup, text, parent), 44, true, parent);
    }

    std::shared_ptr<GroupEntity> team() const { return groups()->getGroupInfoByGid(kGroup); }
};
