#include "CompanionFixture.h"

#include "companions/ViewControllerFactory.h"

#include "app/ScreenHostServices.h"
#include "app/VeneerEngineManager.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/PLoginInfo.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "os/Clock.h"
#include "os/Config.h"

#include <QJsonDocument>

void CompanionFixture::SetUp()
{
    MessagingFixture::SetUp();
    Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
    ScreenHostServices::reset();
    PhoneBook::setCurrent(&phoneBook);
    ViewControllerFactory::setChatOpener([this](const QString& uid, const QString& nick, NavigationController*,
                                                bool popToRoot, const QString&) {
        opened << QStringLiteral("chat:%1:%2:%3").arg(uid, nick).arg(popToRoot);
    });
    ViewControllerFactory::setGroupChatOpener([this](NavigationController* n, const QString& gid, const QString& name,
                                                     bool animated, bool, const QString&) {
        opened << QStringLiteral("group:%1:%2:%3").arg(gid, name).arg(animated);
        if (n)
            n->pushViewController(new ViewController, false);
    });
    ViewControllerFactory::setRemarkEditorOpener(
        [this](NavigationController*, const QString& uid) { opened << QStringLiteral("remark:") + uid; });

    // What the real server does with friend requests: keep them for the REST
    // query, and make friends when the requested user accepts.
    server->setCommonDataHandler([this](const QString& from, const QJsonObject& packet) {
        const int typeu = packet.value(QStringLiteral("typeu")).toInt();
        const QJsonObject body = QJsonDocument::fromJson(packet.value(QStringLiteral("dataContent")).toString().toUtf8()).object();
        if (typeu == 5) {
            rest->addFriendRequest(body.value(QStringLiteral("friendUserUid")).toString(), from, Clock::current().nowMs(),
                                   body.value(QStringLiteral("desc")).toString());
            return false; // relayed to the requested user by the server's rules
        }
        if (typeu == 8 || typeu == 9) {
            rest->answerFriendRequest(from, body.value(QStringLiteral("srcUserUid")).toString(), typeu == 8);
            return true;
        }
        return false;
    });

    window = std::make_unique<ApplicationWindow>();
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
}

void CompanionFixture::TearDown()
{
    window.reset();
    testsupport::drainEvents();
    ViewControllerFactory::reset();
    PhoneBook::setCurrent(nullptr);
    VeneerEngineManager::sharedInstance().destroyAllEngines();
    ScreenHostServices::reset();
    MessagingFixture::TearDown();
}

void CompanionFixture::login(int rosterSize)
{
    PLoginInfo info;
    info.loginUserId = kMe;
    info.loginToken = "tok-" + kMe;
    ASSERT_EQ(IMClientManager::sharedInstance().loginIMServer(info), 0);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return ClientCoreSDK::sharedInstance().isLoginHasInit() && roster() && roster()->size() == rosterSize
            && groups() && groups()->size() >= 1;
    }));
}

veneer::MethodResponse CompanionFixture::call(CompanionHost* host, const QString& method, const QVariant& args)
{
    return testsupport::callChannel(host->engine()->context()->messenger(), host->channelName(), method, args)
        .value_or(veneer::MethodResponse::error(QStringLiteral("NO_ANSWER"), {}));
}
