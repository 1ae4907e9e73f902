#include "screens/MoreViewController.h"

#include "app/AppDelegate.h"
#include "app/LoginVeneerViewController.h"
#include "harness/FakeIMBridge.h"
#include "harness/TestSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "os/Config.h"
#include "os/UserDefaults.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class MoreViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
        Config::instance().set(QStringLiteral("imrest.baseUrl"), QStringLiteral("http://127.0.0.1:9"));
        app = std::make_unique<AppDelegate>(bridge);
        window.setRootViewController(new ViewController);
        app->bootstrapMainWindow(&window);
    }
    void remember()
    {
        auto login = LoginInfoToSave::initWith("ann@example.com", "", "");
        UserDefaultsToolKits::saveDefaultLoginName(login);
        UserDefaultsToolKits::setAutoLogin(true);
        UserDefaults::standard().setString("im_user_uid", "10001");
    }

    std::shared_ptr<FakeIMBridge> bridge = std::make_shared<FakeIMBridge>();
    ApplicationWindow window;
    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(MoreViewControllerTest, LogoutEntryKeepsOrForgetsTheRememberedLogin)
{
    for (bool forget : { false, true }) {
        remember();
        MoreViewController::exitAndGotoLogin(forget);
        EXPECT_TRUE(qobject_cast<LoginVeneerViewController*>(window.rootViewController())) << forget;
        EXPECT_FALSE(UserDefaults::standard().contains("im_user_uid")) << forget;
        const auto saved = UserDefaultsToolKits::getDefaultLoginName();
        EXPECT_EQ(bool(saved), !forget);
        if (saved) {
            EXPECT_FALSE(saved->autoLogin()) << "automatic login is turned off";
        }
    }
    EXPECT_EQ(bridge->logouts, 2) << "logging out twice runs the whole order again";
}

TEST_F(MoreViewControllerTest, ExitSheetAndSoundSwitch)
{
    auto* more = new MoreViewController;
    window.setRootViewController(more);
    UserDefaultsToolKits::setAPPMsgToneOpen(true);
    more->view()->findChild<QPushButton*>("more.toneSwitch")->click();
    auto* alert = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->message().startsWith("已关闭")) << alert->message().toStdString();
    EXPECT_EQ(more->msgToneImageName(), "main_more_switch_msgtone_checkbtn_unchecked");
    alert->triggerAction(0);

    remember();
    more->view()->findChild<QPushButton*>("more.exit")->click();
    auto* sheet = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->alertTitle(), "退出后将不会收到此账号的离线消息通知。");
    sheet->triggerAction(0); // 取消
    EXPECT_EQ(bridge->logouts, 0);
    more->view()->findChild<QPushButton*>("more.exit")->click();
    qobject_cast<AlertController*>(window.topMostViewController())->triggerAction(1); // 确认退出
    EXPECT_EQ(bridge->logouts, 1);
    EXPECT_TRUE(UserDefaultsToolKits::getDefaultLoginName()) << "the settings exit keeps the login name";
}

TEST_F(MoreViewControllerTest, AvatarViewerNeedsAUserAndAFile)
{
    auto* parent = new ViewController;
    window.setRootViewController(parent);
    MoreViewController::showUserAvatarBigImage("10001", "", parent);
    auto* alert = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "还没有设置头像！");
    alert->triggerAction(0);
    MoreViewController::showUserAvatarBigImage("", "a.jpg", parent);
    alert = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "无效的参数，无法查看头像！");
}

TEST_F(MoreViewControllerTest, TappingTheAvatarOpensTheViewerOnlyWithAnAvatarFile)
{
    auto user = std::make_shared<UserEntity>();
    user->setUser_uid("10001");
    IMClientHooks::setLocalUserProvider([user] { return user; });
    auto* more = new MoreViewController;
    window.setRootViewController(more);
    QLabel* avatar = more->view()->findChild<QLabel*>("more.avatar");
    ASSERT_TRUE(avatar);
    const auto tap = [avatar] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), avatar->mapToGlobal(QPointF(5, 5)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(avatar, &release);
    };

    struct Case {
        const char* fileName;
        const char* alert; // null: the photo browser opens
    };
    for (const Case& c : { Case { "", "还没有设置头像！" }, Case { "10001_avatar.jpg", nullptr } }) {
        user->setUserAvatarFileName(QString::fromLatin1(c.fileName));
        tap();
        ViewController* top = window.topMostViewController();
        if (c.alert) {
            auto* alert = qobject_cast<AlertController*>(top);
            ASSERT_TRUE(alert) << c.fileName;
            EXPECT_EQ(alert->message(), QString::fromUtf8(c.alert));
            alert->triggerAction(0);
        } else {
            EXPECT_TRUE(qobject_cast<PhotoBrowserViewController*>(top)) << c.fileName;
        }
    }
    IMClientHooks::setLocalUserProvider({});
}

TEST_F(MoreViewControllerTest, ShowsTheServersNicknameAsPlainText)
{
    auto user = std::make_shared<UserEntity>();
    user->setUser_uid("10001");
    user->setNickname("<b>Ann</b>");
    IMClientHooks::setLocalUserProvider([user] { return user; });
    auto* more = new MoreViewController;
    window.setRootViewController(more);
    more->view();
    auto* name = more->view()->findChild<QLabel*>("more.userName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "<b>Ann</b>");
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

// The help entry's guide: four pages, each a picture (never its file's name),
// one page further at each tap of its button, gone after the last.
TEST_F(MoreViewControllerTest, TheHelpGuideShowsItsFourPicturesPageByPage)
{
    auto* more = new MoreViewController;
    window.setRootViewController(more);
    window.show();
    more->view()->findChild<QPushButton*>("more.help")->click();
    QWidget* guide = window.contentView()->findChild<QWidget*>("guide");
    ASSERT_TRUE(guide);
    auto* enter = guide->findChild<QPushButton*>("guide.enter");
    ASSERT_TRUE(enter);
    QList<QImage> seen;
    for (int page = 0; page < 4; ++page) {
        QLabel* shown = nullptr;
        for (QLabel* label : guide->findChildren<QLabel*>())
            if (label->isVisibleTo(guide))
                shown = label;
        ASSERT_TRUE(shown) << page;
        EXPECT_TRUE(shown->text().isEmpty()) << "page " << page << " shows " << shown->text().toStdString();
        const QPixmap picture = shown->pixmap();
        ASSERT_FALSE(picture.isNull()) << "page " << page << " has no picture";
        EXPECT_FALSE(seen.contains(picture.toImage())) << "page " << page << " repeats a picture";
        seen.append(picture.toImage());
        testsupport::screenshot(window.contentView(), QStringLiteral("more-help-guide-%1").arg(page + 1));
        enter->click();
    }
    EXPECT_TRUE(testsupport::runUntil([&] { return !window.contentView()->findChild<QWidget*>("guide"); }));
}
