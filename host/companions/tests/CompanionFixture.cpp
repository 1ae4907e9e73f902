#include "CompanionFixture.h"

#include "app/ScreenHostServices.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionScreens.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/PLoginInfo.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "screens/ViewControllerFactory.h"

#include <QJsonDocument>

void CompanionFixture::SetUp()
{
    MessagingFixture::SetUp();
    Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
    ScreenHostServices::reset();
    PhoneBook::setCurrent(&phoneBook);
    // The hosts open the chats and the remark editor through the router, as in
    // the app; here those screens only record what was asked. A chat records
    // whether the router went back to the root first.
    CompanionScreens::install();
    const auto poppedToRoot = [this] { return QString::number(int(nav->viewControllers().size() == 1)); };
    ViewControllerFactory::setMaker(
        QStringLiteral("ChatViewController"), [this, poppedToRoot](const ScreenArguments& a) {
            opened << QStringLiteral("chat:%1:%2:").arg(a.values.value(0).toString(), a.values.value(1).toString())
                    + poppedToRoot();
            return new ViewController;
        });
    ViewControllerFactory::setMaker(
        QStringLiteral("GroupChattingViewController"), [this, poppedToRoot](const ScreenArguments& a) {
            opened << QStringLiteral("group:%1:%2:").arg(a.values.value(0).toString(), a.values.value(1).toString())
                    + poppedToRoot();
            return new ViewController;
        });
    ViewControllerFactory::setMaker(QStringLiteral("FriendRemarkEditViewController"), [this](const ScreenArguments& a) {
        opened << QStringLiteral("remark:") + a.values.value(0).toString();
        return new ViewController;
    });

    // What the real server does with friend requests: keep them for the REST
    // query, and make friends when the requested user accepts.
    server->setCommonDataHandler([this](const QString& from, const QJsonObject& packet) {
        const int typeu = packet.value(QStringLiteral("typeu")).toInt();
        const QJsonObject body
            = QJsonDocument::fromJson(packet.value(QStringLiteral("dataContent")).toString().toUtf8()).object();
        if (typeu == 5) {
            rest->addFriendRequest(body.value(QStringLiteral("friendUserUid")).toString(), from,
                Clock::current().nowMs(), body.value(QStringLiteral("desc")).toString());
            return false; // relayed to the requested user by the server's rules
        }
        if (typeu == 8 || typeu == 9) {
            const QString requester = body.value(QStringLiteral("srcUserUid")).toString();
            const auto tell = [this](const QString& to, const QString& about, int typeuToTell) {
                const QString user
                    = QString::fromUtf8(QJsonDocument(rest->publicUser(about)).toJson(QJsonDocument::Compact));
                server->sendPacket(to, FakeImServer::commonData(QStringLiteral("0"), to, user, typeuToTell));
            };
            if (rest->answerFriendRequest(from, requester, typeu == 8)) {
                if (typeu == 8) {
                    // Each of the two new friends hears of the other (typeu 10).
                    tell(from, requester, 10);
                    tell(requester, from, 10);
                } else {
                    tell(requester, from, 12); // the requester hears of the refusal
                }
            }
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
    ViewControllerFactory::clearMakers();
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
