#include "camera/ScanCameraDialog.h"

#include "camera/SwitchCameraButton.h"
#include "camera/ToggleFlashlightButton.h"
#include "files/ImageSelectUtils.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/Toast.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kit;

namespace {

struct FakeLibrary : PhotoLibrary {
    Permission requestPermission() override { return Permission::Granted; }
    std::optional<QList<PickedAsset>> pick(QWidget*, const PickOptions&) override
    {
        return QList<PickedAsset> { PickedAsset { [] { return std::optional<QString>(QStringLiteral("picked")); } } };
    }
};

struct FakeCompressor : ImageCompressor {
    QImage picture;
    QByteArray compress(const QString&) override
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }
};

// An engine with a root navigator; taps then come with no engine current.
class ScanCameraDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        veneer::EngineContext::Scope scope(engine.context());
        root = new shell::Navigator(new QLabel(QStringLiteral("home")), &window);
        window.resize(390, 844);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        ImageSelectUtils::setServices(std::make_shared<FakeLibrary>(), compressor);
        window.show();
    }
    void TearDown() override
    {
        Config::instance().set(QStringLiteral("media.cameraFile"), QString());
        Config::instance().set(QStringLiteral("media.cameraAccess"), true);
    }
    RScanCameraDialog* open()
    {
        auto* page = new RScanCameraDialog;
        root->push(page, [this](const QVariant& result) { results << result; });
        testsupport::drainEvents();
        return page;
    }
    static QStringList toasts()
    {
        QStringList texts;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* toast = qobject_cast<Toast*>(w); toast && toast->isVisible())
                texts << toast->text();
        return texts;
    }

    veneer::Engine engine { QStringLiteral("scan_camera") };
    std::shared_ptr<FakeCompressor> compressor = std::make_shared<FakeCompressor>();
    QWidget window;
    shell::Navigator* root = nullptr;
    QVariantList results;
};

} // namespace

TEST_F(ScanCameraDialogTest, ClosesWithTheFirstCodeTheCameraReadsOnce)
{
    testsupport::VirtualTime time;
    const QString file = testsupport::home() + QStringLiteral("/camera.png");
    ASSERT_TRUE(media::makeQrImage(QStringLiteral("wallet:0xabc"), 300).save(file));
    Config::instance().set(QStringLiteral("media.cameraFile"), file);
    auto* page = open();
    ASSERT_TRUE(page->scannerController()->isRunning());
    time.advance(100);
    testsupport::screenshot(&window, QStringLiteral("kit-scanner"));
    // From the camera's own frames.
    ASSERT_TRUE(testsupport::runUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QVariantList { QStringLiteral("wallet:0xabc") });
    // Two codes at once, then another detection before the page is gone: the
    // first code only, and the page that opened the scanner stays.
    results.clear();
    QVariantList underResults;
    auto* under = new QLabel(QStringLiteral("the page that opened the scanner"));
    root->push(under, [&](const QVariant& result) { underResults << result; });
    page = open();
    page->onDetect({});
    EXPECT_TRUE(results.isEmpty()) << "a detection without a code keeps the page";
    page->onDetect({ { QStringLiteral("first"), {} }, { QStringLiteral("second"), {} } });
    page->onDetect({ { QStringLiteral("third"), {} } });
    testsupport::drainEvents();
    ASSERT_EQ(results, QVariantList { QStringLiteral("first") });
    EXPECT_TRUE(underResults.isEmpty()) << "the second detection closed the page under the scanner";
    EXPECT_TRUE(under->isVisible());
    root->pop();
    testsupport::drainEvents(); // the closed pages go while virtual time still runs
}

// The camera stops while the app is in the background, where it reads
// nothing, and starts again on the way back, where it reads the code.
TEST_F(ScanCameraDialogTest, TheCameraRestsInTheBackgroundAndReadsAgainOnReturn)
{
    testsupport::VirtualTime time;
    const QString file = testsupport::home() + QStringLiteral("/camera.png");
    ASSERT_TRUE(media::makeQrImage(QStringLiteral("wallet:0xdef"), 300).save(file));
    Config::instance().set(QStringLiteral("media.cameraFile"), file);
    auto* page = open();
    ASSERT_TRUE(page->scannerController()->isRunning());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(page->scannerController()->isRunning()) << "the camera runs in the background";
    for (int i = 0; i < 10; ++i)
        time.advance(100);
    testsupport::drainEvents();
    EXPECT_TRUE(results.isEmpty()) << "read in the background";
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(page->scannerController()->isRunning()) << "the camera did not start again";
    time.advance(100);
    ASSERT_TRUE(testsupport::runUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QVariantList { QStringLiteral("wallet:0xdef") });
    testsupport::drainEvents();
}

TEST_F(ScanCameraDialogTest, TorchAndCameraButtonsFollowTheScanner)
{
    testsupport::VirtualTime time;
    // A scanner not started shows neither button.
    ScannerController idle;
    ToggleFlashlightButton idleTorch(&idle);
    SwitchCameraButton idleCamera(&idle);
    EXPECT_TRUE(idleTorch.isHidden());
    EXPECT_TRUE(idleCamera.isHidden());
    EXPECT_EQ(idleTorch.shownState(), QString());

    // A picture file stands for a device with one camera and no torch.
    const QString file = testsupport::home() + QStringLiteral("/camera.png");
    ASSERT_TRUE(media::makeQrImage(QStringLiteral("x"), 100).save(file));
    Config::instance().set(QStringLiteral("media.cameraFile"), file);
    idle.start();
    EXPECT_FALSE(idleTorch.isHidden());
    EXPECT_EQ(idleTorch.shownState(), QStringLiteral("unavailable"));
    idleTorch.click();
    EXPECT_FALSE(idle.isTorchOn()) << "the grey icon does nothing";
    EXPECT_TRUE(idleCamera.isHidden()) << "one camera: nothing to switch to";
    idle.stop();
    EXPECT_TRUE(idleTorch.isHidden());
    idle.dispose();

    auto* page = open();
    auto* torch = page->findChild<ToggleFlashlightButton*>(QStringLiteral("scanCamera.torch"));
    ASSERT_TRUE(torch);
    EXPECT_EQ(torch->shownState(), QStringLiteral("unavailable"));
    root->pop();
    testsupport::drainEvents();
}

TEST_F(ScanCameraDialogTest, AlbumPhotosAndARefusedCamera)
{
    Config::instance().set(QStringLiteral("media.cameraAccess"), false);
    auto* page = open();
    EXPECT_TRUE(page->permissionDenied());
    auto* denied = page->findChild<QLabel*>(QStringLiteral("scanCamera.denied"));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->text(), QStringLiteral("相机权限被拒绝，无法使用"));
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("scanCamera.torch"))->isVisibleTo(page));

    // The album still works: a photo without a code keeps the page with a toast.
    compressor->picture = QImage(200, 200, QImage::Format_RGB32);
    compressor->picture.fill(Qt::white);
    page->findChild<QPushButton*>(QStringLiteral("scanCamera.album"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return toasts().contains(QStringLiteral("扫描失败")); }));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(root->top(), page);

    compressor->picture = media::makeQrImage(QStringLiteral("from the album"), 240);
    page->findChild<QPushButton*>(QStringLiteral("scanCamera.album"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QVariantList { QStringLiteral("from the album") });

    // The back arrow closes with no result.
    results.clear();
    open();
    auto* back = root->top()->findChild<QPushButton*>(QStringLiteral("appBar.back"));
    ASSERT_TRUE(back);
    back->click();
    testsupport::drainEvents();
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results.first().isValid());
}
