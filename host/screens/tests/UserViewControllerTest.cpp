// The own profile screen against the loopback IM REST endpoint and file
// servlets: what it shows of the local record and the counts, the entries it
// opens, the avatar upload and the account deletion sheet.
#include "screens/UserViewController.h"

#include "FilesTestSupport.h"
#include "ScreenTestSupport.h"
#include "im/base/AppHooks.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "os/UserDefaults.h"
#include "screens/PhotosViewController.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace filestest;

namespace {

class AlbumPicker : public ImagePicker {
public:
    explicit AlbumPicker(ImagePickerDelegate* delegate)
        : delegate_(delegate)
    {
    }
    void takePhoto() override { }
    void takeAlbum(bool) override
    {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        delegate_->processImagePickerComplete(image, QString());
    }

private:
    ImagePickerDelegate* delegate_;
};

class OwnProfile : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        me = std::make_shared<UserEntity>();
        me->setUser_uid(kUid);
        me->setNickname(QStringLiteral("Me"));
        me->setUser_mail(QStringLiteral("me@example.org"));
        me->setUser_sex(QStringLiteral("1"));
        me->setToken(kToken);
        IMClientManager::sharedInstance().setLocalUserInfo(me);
        ScreenHostServices::setPickerFactory([](ViewController*, ImagePickerDelegate* delegate, bool) {
            return std::unique_ptr<ImagePicker>(std::make_unique<AlbumPicker>(delegate));
        });
        AppHooks::setExitAndGotoLogin([this](bool forget) { exits << forget; });
        UserViewController::install();
        PhotosViewController::install();
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        AppHooks::setExitAndGotoLogin({});
        ScreenHostServices::setPickerFactory({});
        ViewControllerFactory::clearMakers();
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        FilesFixture::TearDown();
    }
    UserViewController* open()
    {
        ViewControllerFactory::goUserViewController(nav);
        return qobject_cast<UserViewController*>(nav->topViewController());
    }
    template <class T = QWidget> T* find(ViewController* vc, const QString& name)
    {
        return vc->view()->findChild<T*>(name);
    }
    void tap(ViewController* vc, const QString& name)
    {
        QWidget* w = find(vc, name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 30, w->height() / 2));
    }
    AlertController* alert() const { return qobject_cast<AlertController*>(window.topMostViewController()); }
    void choose(const QString& title) { ASSERT_TRUE(screentest::chooseAction(alert(), title)) << title.toStdString(); }

    testsupport::VirtualTime time;
    std::shared_ptr<UserEntity> me;
    QList<bool> exits;
    ApplicationWindow window;
    NavigationController* nav = new NavigationController(new ViewController);
};

} // namespace

TEST_F(OwnProfile, ShowsTheRecordAndTheCountsAndOpensItsEntries)
{
    rest.setProfileMediaRows(
        kUid, 1, QJsonArray { QJsonValue(QJsonArray { "v1", "2000_a.amr", "3K", "3000", "1", "2026" }) });
    UserViewController* screen = open();
    ASSERT_TRUE(screen) << "the own-profile entry reaches the native screen";
    EXPECT_EQ(screen->title(), QStringLiteral("个人中心"));
    EXPECT_EQ(find<QLabel>(screen, "user.uid")->text(), kUid);
    EXPECT_EQ(find<QLabel>(screen, "user.nickname.value")->text(), QStringLiteral("Me"));
    EXPECT_EQ(find<QLabel>(screen, "user.sex.value")->text(), QStringLiteral("男"));
    EXPECT_EQ(find<QLabel>(screen, "user.whatsUp.value")->text(), QStringLiteral("说点什么..."));
    EXPECT_EQ(find<QLabel>(screen, "user.caption.value")->text(), QStringLiteral("输入其它说明..."));
    ASSERT_TRUE(time.runUntil([&] { return find<QLabel>(screen, "user.voices.count")->isVisibleTo(screen->view()); }));
    EXPECT_EQ(find<QLabel>(screen, "user.voices.count")->text().toStdString(), "1");
    EXPECT_FALSE(find<QLabel>(screen, "user.photos.count")->isVisibleTo(screen->view())) << "no photos: no badge";
    EXPECT_TRUE(find<QLabel>(screen, "user.photos.new")->isVisibleTo(screen->view()));
    testsupport::screenshot(window.contentView(), QStringLiteral("own-profile"));

    tap(screen, "user.photos");
    ASSERT_TRUE(qobject_cast<PhotosViewController*>(nav->topViewController()));
    EXPECT_TRUE(qobject_cast<PhotosViewController*>(nav->topViewController())->canMgr());
    nav->popViewController(false);
    time.runUntil([] { return false; }, 5);
    EXPECT_FALSE(find<QLabel>(screen, "user.photos.new")->isVisibleTo(screen->view())) << "cleared when shown again";
    EXPECT_FALSE(UserDefaultsToolKits::isProfilePhotoFuncNew());
    EXPECT_TRUE(find<QLabel>(screen, "user.voices.new")->isVisibleTo(screen->view()));

    me->setWhatsUp(QStringLiteral("hello"));
    tap(screen, "user.whatsUp");
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("UserEditViewController"));
    nav->popViewController(false);
    time.runUntil([] { return false; }, 5);
    EXPECT_EQ(find<QLabel>(screen, "user.whatsUp.value")->text(), QStringLiteral("hello")) << "re-read on return";
}

TEST_F(OwnProfile, ANewAvatarIsKeptOnlyAfterTheUploadSucceeded)
{
    UserViewController* screen = open();
    files.failUploads(QStringLiteral("UserAvatarUploader"), fakehttp::Failure::Http500);
    find<QPushButton>(screen, "user.changeAvatar")->click();
    choose(QStringLiteral("从手机相册选择"));
    ASSERT_TRUE(time.runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), QStringLiteral("头像上传失败，可能是您的网络不稳定！"));
    choose(alert()->actions().first().title);
    EXPECT_TRUE(me->userAvatarFileName().isEmpty());

    find<QPushButton>(screen, "user.changeAvatar")->click();
    choose(QStringLiteral("从手机相册选择"));
    ASSERT_TRUE(time.runUntil([&] { return !me->userAvatarFileName().isEmpty(); }));
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_avatar_filename"), me->userAvatarFileName());
    EXPECT_EQ(files.uploads("UserAvatarUploader").size(), 1) << "what others now download";
}

TEST_F(OwnProfile, DeletingTheAccountAsksAndOnlySignsThisDeviceOut)
{
    UserViewController* screen = open();
    const int callsBefore = int(rest.calls().size());
    tap(screen, "user.deleteAccount");
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), QStringLiteral("将彻底从服务器删除此账号的所有数据，且无法恢复，确认注销吗？"));
    choose(QStringLiteral("取消"));
    time.advance(3000);
    EXPECT_TRUE(exits.isEmpty());

    tap(screen, "user.deleteAccount");
    choose(QStringLiteral("确认注销"));
    time.advance(1000);
    EXPECT_TRUE(exits.isEmpty()) << "the note shows first";
    time.advance(1500);
    ASSERT_EQ(exits, QList<bool>({ true })) << "logged out, the login name forgotten";
    EXPECT_LE(int(rest.calls().size()), callsBefore + 1) << "no deletion request (only a count reload)";
}
