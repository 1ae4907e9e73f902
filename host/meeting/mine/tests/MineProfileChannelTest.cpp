// The Mine host's own methods of the mine channel: the constant wallet
// balance and the ways into the profile, voice, photo and customer group
// screens, each opened after the answer and only for a signed-in user.
#include "app/ScreenHostServices.h"
#include "companions/UserInfoVeneerViewController.h"
#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "meeting/mine/MineVeneerViewController.h"
#include "os/Config.h"
#include "screens/ViewControllerFactory.h"
#include "screens/VoicesViewController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <gtest/gtest.h>

namespace {

class MineProfileChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
        UserInfoVeneerViewController::install();
        ViewControllerFactory::setMaker(
            QStringLiteral("GroupQRVeneerViewController"), [this](const ScreenArguments& a) {
                opened
                    << QStringLiteral("groupQr:%1:%2").arg(a.values.value(0).toString(), a.values.value(1).toString());
                return new ViewController;
            });
        ViewControllerFactory::setMaker(QStringLiteral("PhotosViewController"), [this](const ScreenArguments& a) {
            opened << QStringLiteral("photos:%1:%2").arg(a.values.value(0).toString(), a.values.value(1).toString());
            return new ViewController;
        });
        host = MineVeneerViewController::createDefault();
        nav = new NavigationController(host);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        ASSERT_TRUE(testsupport::runUntil([&] { return host->isViewLoaded(); }));
    }
    void TearDown() override
    {
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        ViewControllerFactory::clearMakers();
    }
    veneer::MethodResponse ask(const QString& method, const QVariant& args = QVariantMap {})
    {
        const auto r = testsupport::callChannel(
            host->engine()->context()->messenger(), QStringLiteral("com.oru.chat/mine"), method, args);
        testsupport::drainEvents(3);
        return r.value_or(veneer::MethodResponse::error("NO_ANSWER", {}));
    }

    ApplicationWindow window;
    NavigationController* nav = nullptr;
    MineVeneerViewController* host = nullptr;
    QStringList opened;
};

} // namespace

TEST_F(MineProfileChannel, OpensItsScreensOnlyForASignedInUser)
{
    EXPECT_EQ(ask("getWalletBalance").value, QVariant(QVariantMap { { "total", "0.00" }, { "usdt", "0.00" } }));
    EXPECT_EQ(ask("openVoiceIntro").value, QVariant()) << "null also when nothing opens";
    EXPECT_EQ(ask("openPhotoAlbum").value, QVariant());
    EXPECT_EQ(nav->viewControllers().size(), 1) << "no local user: no list";

    auto me = std::make_shared<UserEntity>();
    me->setUser_uid(QStringLiteral("400071"));
    IMClientManager::sharedInstance().setLocalUserInfo(me);
    ask("openPhotoAlbum");
    EXPECT_EQ(opened, QStringList { "photos:400071:true" });
    ask("openVoiceIntro");
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<VoicesViewController*>(nav->topViewController()); }));
    nav->popToRootViewController(false);
    ask("openCustomerGroupInvite", QVariant());
    ask("openCustomerGroupInvite", QVariantMap { { "groupId", "700001" } });
    EXPECT_EQ(opened.mid(1), (QStringList { "groupQr:0000000386:1", "groupQr:700001:1" }));
    nav->popToRootViewController(false);
    ask("openUserProfile");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return qobject_cast<UserInfoVeneerViewController*>(nav->topViewController()); }));
    EXPECT_FALSE(ask("requestMicPermission").isSuccess()) << "a profile host method";
}
