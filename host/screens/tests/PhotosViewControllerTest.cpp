// The profile photos against the loopback IM REST endpoint and file servlets:
// the list with its thumbnails, both modes, uploads (one or several picked
// photos) that another user then finds in the list, and deletion.
#include "screens/PhotosViewController.h"

#include "FilesTestSupport.h"
#include "ScreenTestSupport.h"
#include "harness/ImageBytes.h"
#include "im/files/UploadPhotoHelper.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace filestest;

namespace {

// Each album pick answers at once with the pictures it was given.
class FakePicker : public ImagePicker {
public:
    explicit FakePicker(ImagePickerDelegate* delegate)
        : delegate_(delegate)
    {
    }
    void takePhoto() override { delegate_->processImagePickerComplete(QImage(), QString()); }
    void takeAlbum(bool) override
    {
        if (picks.size() == 1)
            delegate_->processImagePickerComplete(picks.first(), QString());
        else
            delegate_->processImagePickerCompleteArray(picks, QString());
    }
    static inline QList<QImage> picks;

private:
    ImagePickerDelegate* delegate_;
};

QImage picture(QColor colour)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class PhotosTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        rest.addUser(QJsonObject { { "user_uid", kOther }, { "nickname", "Fay" } }, QStringLiteral("tok-other"));
        ScreenHostServices::setPickerFactory([](ViewController*, ImagePickerDelegate* delegate, bool) {
            return std::unique_ptr<ImagePicker>(std::make_unique<FakePicker>(delegate));
        });
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        ScreenHostServices::setPickerFactory({});
        FakePicker::picks.clear();
        FilesFixture::TearDown();
    }
    PhotosViewController* open(const QString& uid, bool canMgr)
    {
        auto* screen = new PhotosViewController(uid, canMgr);
        nav->pushViewController(screen, false);
        return screen;
    }
    AlertController* alert() const { return qobject_cast<AlertController*>(window.topMostViewController()); }
    void choose(const QString& title) { ASSERT_TRUE(screentest::chooseAction(alert(), title)) << title.toStdString(); }
    void tapCell(PhotosViewController* screen, int row, bool onDelete)
    {
        auto* grid = screen->view()->findChild<QListView*>(QStringLiteral("photos.grid"));
        const QRect cell = grid->visualRect(screen->model()->index(row));
        const QPoint at = onDelete ? PhotosCollectionViewCell::deleteRect(cell).center() : cell.center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    static inline const QString kOther = QStringLiteral("400002");
    ApplicationWindow window;
    NavigationController* nav = new NavigationController(new ViewController);
};

} // namespace

TEST_F(PhotosTest, AnotherUsersPhotosAreOnlyShown)
{
    files.putBinary("th_p1.jpg", testsupport::pngBytes(Qt::red, 60));
    rest.setProfileMediaRows(kOther, 0,
        QJsonArray { QJsonArray { "r1", "p1.jpg", "12K", "12288", "7", "2026-01-01" },
            QJsonArray { "r2", "missing.jpg", "3K", "3072", "0", "2026-01-02" } });
    auto* screen = open(kOther, false);
    EXPECT_EQ(screen->title(), QStringLiteral("相册"));
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 2; }));
    QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_FALSE(screen->view()->findChild<QWidget*>("photos.upload")->isVisibleTo(screen->view()));
    EXPECT_FALSE(screen->model()->index(0).data(PhotosModel::CanDeleteRole).toBool());
    EXPECT_EQ(screen->model()->index(0).data(PhotosModel::ViewCountRole).toString(), "7");
    ASSERT_TRUE(testsupport::runUntil([&] {
        return !screen->model()->index(0).data(PhotosModel::ThumbnailRole).value<QImage>().isNull()
            && screen->model()->index(1).data(PhotosModel::FailedRole).toBool();
    }));
    testsupport::screenshot(window.contentView(), "photos-view");

    tapCell(screen, 0, true); // no delete button in view mode: the photo opens
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return dynamic_cast<PhotoBrowserViewController*>(window.topMostViewController()) != nullptr; }));
    EXPECT_FALSE(rest.lastCall(1008, 10, 7));
}

// A list that could not be read, by the server or the network, is told with
// a retry, never as an empty album.
TEST_F(PhotosTest, AListThatCouldNotBeReadIsToldAndTriedAgain)
{
    // Wrapped as a value: braces around one array alone would copy it, not nest it.
    rest.setProfileMediaRows(
        kOther, 0, QJsonArray { QJsonValue(QJsonArray { "r1", "p1.jpg", "12K", "12288", "7", "2026-01-01" }) });
    rest.on(1008, 10, 9, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    auto* screen = open(kOther, false);
    auto* failed = screen->view()->findChild<QLabel*>(QStringLiteral("loadFailed.message"));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(testsupport::runUntil([&] { return failed->isVisibleTo(screen->view()); }));
    EXPECT_FALSE(screen->view()->findChild<QWidget*>("photos.emptyHint")->isVisibleTo(screen->view()));
    rest.off(1008, 10, 9);
    screen->view()->findChild<QPushButton*>(QStringLiteral("loadFailed.retry"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_FALSE(failed->isVisibleTo(screen->view()));
}

TEST_F(PhotosTest, OwnPhotosAreUploadedSeenByOthersAndDeleted)
{
    auto* screen = open(kUid, true);
    EXPECT_EQ(screen->title(), QStringLiteral("我的相册"));
    ASSERT_TRUE(testsupport::runUntil([&] { return rest.lastCall(1008, 10, 9).has_value(); }));
    EXPECT_TRUE(screen->view()->findChild<QWidget*>("photos.emptyHint")->isVisibleTo(screen->view()));
    EXPECT_TRUE(screen->view()->findChild<QWidget*>("photos.upload")->isVisibleTo(screen->view()));

    screen->view()->findChild<QPushButton*>("photos.upload")->click();
    choose(QStringLiteral("取消"));
    EXPECT_TRUE(files.uploads("MyPhotoUploder").isEmpty()) << "cancel does nothing";

    screen->view()->findChild<QPushButton*>("photos.upload")->click();
    choose(QStringLiteral("拍照"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), QStringLiteral("照片选择失败!"));
    choose(alert()->actions().first().title);

    FakePicker::picks = { picture(Qt::blue), picture(Qt::green) };
    screen->view()->findChild<QPushButton*>("photos.upload")->click();
    choose(QStringLiteral("从手机相册选择"));
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 2; }))
        << "both picked photos, one after the other";
    EXPECT_EQ(files.uploads("MyPhotoUploder").size(), 2);
    EXPECT_EQ(rest.profileMediaRows(kUid, 0).size(), 2) << "the list another user gets";
    EXPECT_TRUE(screen->model()->index(0).data(PhotosModel::CanDeleteRole).toBool());
    testsupport::screenshot(window.contentView(), "photos-mine");

    tapCell(screen, 0, true);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), QStringLiteral("此相片删除后，将不可恢复，请确认。"));
    choose(QStringLiteral("取消"));
    EXPECT_FALSE(rest.lastCall(1008, 10, 7));
    tapCell(screen, 0, true);
    choose(QStringLiteral("确认删除"));
    ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_EQ(rest.lastCall(1008, 10, 7)->newData.toObject().value("resType").toString(), "0");
    EXPECT_EQ(rest.profileMediaRows(kUid, 0).size(), 1);
}

// A list that could not be read is not "no photos": whichever way the call
// fails, the screen says so and its retry shows the photos; a reload that
// fails later keeps the photos shown and says it failed.
TEST_F(PhotosTest, AFailedListSaysSoAndTriesAgain)
{
    QJsonArray rows;
    rows.append(QJsonArray { "r1", "p1.jpg", "12K", "12288", "7", "2026-01-01" });
    rest.setProfileMediaRows(kOther, 0, rows);
    const std::function<void()> failures[] = {
        [&] { rest.on(1008, 10, 9, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); }); },
        [&] { server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::Http500); },
    };
    const auto showing = [](PhotosViewController* screen, const char* name) {
        return screen->view()->findChild<QWidget*>(name)->isVisibleTo(screen->view());
    };
    for (const auto& fail : failures) {
        fail();
        auto* screen = open(kOther, false);
        ASSERT_TRUE(testsupport::runUntil([&] { return showing(screen, "loadFailed.message"); }));
        EXPECT_FALSE(showing(screen, "photos.emptyHint"));
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->message(), QStringLiteral("数据加载失败！"));
        choose(alert()->actions().first().title);
        testsupport::screenshot(window.contentView(), "photos-load-failed");

        rest.off(1008, 10, 9);
        server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
        screen->view()->findChild<QPushButton*>("loadFailed.retry")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return screen->model()->rowCount() == 1; }));
        EXPECT_FALSE(showing(screen, "loadFailed.message"));
        EXPECT_TRUE(showing(screen, "photos.grid"));

        fail();
        screen->loadDatas();
        ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; })) << "a failed reload is told";
        choose(alert()->actions().first().title);
        EXPECT_EQ(screen->model()->rowCount(), 1);
        EXPECT_TRUE(showing(screen, "photos.grid"));
        EXPECT_FALSE(showing(screen, "loadFailed.message"));
        rest.off(1008, 10, 9);
        server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
        nav->popViewController(false);
    }
}

// A picked photo that cannot be written for its upload (the photo folder is
// not a folder) is told as not uploaded instead of vanishing without a word.
TEST_F(PhotosTest, APhotoThatCannotBePreparedIsTold)
{
    const QString dir = UploadPhotoHelper::getSendPhotoSavedDir();
    QDir(dir).removeRecursively();
    QDir().mkpath(QFileInfo(dir).path());
    QFile blocker(dir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto* screen = open(kUid, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return rest.lastCall(1008, 10, 9).has_value(); }));
    FakePicker::picks = { picture(Qt::blue) };
    screen->view()->findChild<QPushButton*>("photos.upload")->click();
    choose(QStringLiteral("从手机相册选择"));
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), QStringLiteral("照片上传失败，可能是您的网络不稳定！"));
    EXPECT_TRUE(files.uploads("MyPhotoUploder").isEmpty());
    QFile::remove(dir);
}
