// The image-picker wrapper over a scripted device: permissions, camera, album,
// crop and video, and what reaches the delegate.
#include "ScreenTestSupport.h"
#include "screens/SWImagePickerWrapper.h"

using namespace screentest;

namespace {

struct ScriptedDevice : SWImagePickerPlatform {
    Access camera = Access::Authorized;
    Access photos = Access::Authorized;
    bool cameraPresent = true;
    bool grantCamera = true;
    std::optional<QImage> photo;
    AlbumResult album;
    QString saveError;
    VideoExport video;
    AlbumOptions lastOptions;
    QStringList events;

    Access cameraAccess() override { return camera; }
    void requestCameraAccess(std::function<void(bool)> answer) override
    {
        events << "ask camera";
        camera = grantCamera ? Access::Authorized : Access::Denied;
        answer(grantCamera);
    }
    Access photoAccess() override { return photos; }
    void requestPhotoAccess(std::function<void(Access)> answer) override
    {
        events << "ask photos";
        photos = Access::Authorized;
        answer(photos);
    }
    bool hasCamera() override { return cameraPresent; }
    void presentCamera(ViewController*, std::function<void(std::optional<QImage>)> done) override
    {
        events << "camera";
        events << "camera closed";
        done(photo);
    }
    void presentAlbum(
        ViewController*, const AlbumOptions& options, std::function<void(const AlbumResult&)> done) override
    {
        events << "album";
        lastOptions = options;
        done(album);
    }
    void saveToLibrary(const QImage&, std::function<void(const QString&)> done) override
    {
        events << "saved";
        done(saveError);
    }
    void presentCrop(ViewController*, const QImage& image, std::function<void(const QImage&)> done) override
    {
        events << "crop";
        done(image.copy(0, 0, 10, 10));
    }
    void exportVideo(const QString& item, std::function<void(const VideoExport&)> done) override
    {
        events << "export " + item;
        done(video);
    }
    void openAppSettings() override { events << "settings"; }
};

struct RecordingPickerDelegate : QObject, ImagePickerDelegate {
    explicit RecordingPickerDelegate(QStringList* events)
        : events(events)
    {
    }
    void processImagePickerCancelled() override { *events << "cancelled"; }
    void processImagePickerComplete(const QImage& image, const QString& tag) override
    {
        *events << QStringLiteral("one %1x%2 %3").arg(image.width()).arg(image.height()).arg(tag);
    }
    void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag) override
    {
        *events << QStringLiteral("%1 images %2").arg(images.size()).arg(tag);
    }
    void processVideoPickerComplete(const QString& path, int seconds, const QString& tag) override
    {
        *events << QStringLiteral("video %1 %2s %3").arg(path).arg(seconds).arg(tag);
    }
    QStringList* events;
};

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

class ImagePickerWrapperTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        SWImagePickerPlatform::setCurrent(&device);
    }
    void TearDown() override
    {
        SWImagePickerPlatform::setCurrent(nullptr);
        ScreenFixture::TearDown();
    }
    ViewController* parent() { return nav->topViewController(); }

    ScriptedDevice device;
    RecordingPickerDelegate delegate { &device.events };
};

} // namespace

TEST_F(ImagePickerWrapperTest, AlbumSettingsCountsAndTags)
{
    EXPECT_EQ(SWImagePickerWrapper::cropRect({ 390, 844 }), QRect(30, 257, 330, 330));
    SWImagePickerWrapper crop(parent(), &delegate, true);
    const auto cropOptions = crop.albumOptions({ 390, 844 }, false);
    EXPECT_EQ(cropOptions.maxImagesCount, 1);
    EXPECT_TRUE(cropOptions.allowCrop && cropOptions.scaleAspectFillCrop);
    EXPECT_EQ(cropOptions.cropRect, QRect(30, 257, 330, 330));

    SWImagePickerWrapper plain(parent(), &delegate);
    const auto options = plain.albumOptions({ 390, 844 }, true);
    EXPECT_EQ(options.maxImagesCount, 9);
    EXPECT_EQ(options.columnNumber, 4);
    EXPECT_TRUE(options.allowPickingVideo);
    EXPECT_FALSE(options.allowPickingGif || options.allowTakePicture || options.allowCrop);
    EXPECT_EQ(options.doneBtnTitle, "确认");
    EXPECT_FALSE(plain.albumOptions({ 390, 844 }, false).allowPickingVideo) << "no video unless asked";

    struct Case {
        const char* name;
        SWImagePickerPlatform::AlbumResult album;
        SWImagePickerPlatform::VideoExport video;
        QString expected;
    };
    const QList<Case> cases {
        { "one image", { false, { picture(4, 3) }, {} }, {}, "one 4x3 图片选择wrapper处理完成从【相册】" },
        { "three images", { false, { picture(1, 1), picture(1, 1), picture(1, 1) }, {} }, {},
            "3 images 图片选择wrapper处理完成从【相册】-多图" },
        { "cancelled", { true, {}, {} }, {}, "cancelled" },
        { "nothing picked", { false, {}, {} }, {}, QString() },
        { "video, duration cut to whole seconds", { false, {}, "item.mov" }, { "/tmp/v.mp4", 12.9, {} },
            "video /tmp/v.mp4 12s 视频选择wrapper处理完成从【相册】" },
        { "video without a path", { false, {}, "item.mov" }, { {}, 3, {} }, QString() },
        { "video export failed", { false, {}, "item.mov" }, { {}, 0, "disk full" }, QString() },
    };
    for (const Case& c : cases) {
        device.events.clear();
        device.album = c.album;
        device.video = c.video;
        plain.takeAlbum(true);
        const QString last = device.events.last();
        if (c.expected.isNull())
            EXPECT_FALSE(last.startsWith("one") || last.startsWith("video") || last == "cancelled") << c.name;
        else
            EXPECT_EQ(last, c.expected) << c.name;
    }
}

TEST_F(ImagePickerWrapperTest, CameraPermissionsSaveAndCrop)
{
    struct Case {
        const char* name;
        SWImagePickerPlatform::Access camera;
        SWImagePickerPlatform::Access photos;
        bool grant;
        bool present;
        QString saveError;
        bool crop;
        std::optional<QImage> photo;
        QStringList events;
        QString alert;
    };
    using A = SWImagePickerPlatform::Access;
    const QString tag = SWImagePickerWrapper::kTagCamera;
    const QList<Case> cases {
        { "camera denied", A::Denied, A::Authorized, true, true, {}, false, picture(8, 6), {},
            "请在iPhone的\"设置-隐私-相机\"中允许访问相机" },
        { "photos restricted", A::Authorized, A::Restricted, true, true, {}, false, picture(8, 6), {},
            "请在iPhone的\"设置-隐私-相册\"中允许访问相册" },
        { "camera refused at the prompt", A::NotDetermined, A::Authorized, false, true, {}, false, picture(8, 6),
            { "ask camera" }, {} },
        { "camera granted at the prompt", A::NotDetermined, A::NotDetermined, true, true, {}, false, picture(8, 6),
            { "ask camera", "ask photos", "camera", "camera closed", "saved", "one 8x6 " + tag }, {} },
        { "no camera", A::Authorized, A::Authorized, true, false, {}, false, picture(8, 6), {},
            "模拟器中无法打开照相机,请在真机中使用！" },
        { "uncropped photo after saving", A::Authorized, A::Authorized, true, true, {}, false, picture(8, 6),
            { "camera", "camera closed", "saved", "one 8x6 " + tag }, {} },
        { "cropped photo", A::Authorized, A::Authorized, true, true, {}, true, picture(80, 60),
            { "camera", "camera closed", "saved", "crop", "one 10x10 " + tag }, {} },
        { "saving failed", A::Authorized, A::Authorized, true, true, "disk full", false, picture(8, 6),
            { "camera", "camera closed", "saved" }, {} },
        { "cancelled after the camera closed", A::Authorized, A::Authorized, true, true, {}, false, std::nullopt,
            { "camera", "camera closed", "cancelled" }, {} },
    };
    for (const Case& c : cases) {
        device.events.clear();
        device.camera = c.camera;
        device.photos = c.photos;
        device.grantCamera = c.grant;
        device.cameraPresent = c.present;
        device.saveError = c.saveError;
        device.photo = c.photo;
        SWImagePickerWrapper wrapper(parent(), &delegate, c.crop);
        wrapper.takePhoto();
        EXPECT_EQ(device.events, c.events) << c.name;
        AlertController* alert = topAlert();
        EXPECT_EQ(alert ? alert->message() : QString(), c.alert) << c.name;
        if (alert && c.alert.startsWith("请在")) {
            ASSERT_EQ(alert->actions().size(), 2);
            alert->triggerAction(1);
            EXPECT_EQ(device.events.value(0), "settings") << c.name << ": 设置 opens the settings page";
        } else if (alert) {
            alert->triggerAction(0);
        }
    }
}

TEST_F(ImagePickerWrapperTest, AGoneDelegateHearsNothing)
{
    auto* gone = new RecordingPickerDelegate(&device.events);
    SWImagePickerWrapper wrapper(parent(), gone);
    delete gone;
    device.album = { false, { picture(2, 2) }, {} };
    wrapper.takeAlbum(false);
    EXPECT_EQ(device.events, QStringList({ "album" }));
}
