#include "screens/SWImagePickerWrapper.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "os/Log.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"

#include <cmath>

namespace {
QString settingsText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("settings"));
}
QString cancelText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel"));
}

void toastWarn(const QString& text)
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showToastWarn(text);
    else
        Log::warn(text);
}
} // namespace

SWImagePickerWrapper::SWImagePickerWrapper(ViewController* parent, ImagePickerDelegate* delegate, bool crop)
    : parentViewController_(parent)
    , imagePickerCompleteDelegate_(delegate)
    , enableCrop_(crop)
{
    Log::info(QStringLiteral("[图片选择wrapper] SWImagePickerWrapper已经init了！"));
}

SWImagePickerWrapper::~SWImagePickerWrapper()
{
    *alive_ = false;
}

QRect SWImagePickerWrapper::cropRect(const QSize& parentSize)
{
    const int side = parentSize.width() - 60;
    return QRect(30, (parentSize.height() - side) / 2, side, side);
}

SWImagePickerPlatform::AlbumOptions SWImagePickerWrapper::albumOptions(const QSize& parentSize, bool allowVideo) const
{
    SWImagePickerPlatform::AlbumOptions o;
    o.maxImagesCount = enableCrop_ ? 1 : 9;
    o.columnNumber = 4;
    o.isSelectOriginalPhoto = true;
    o.allowPickingOriginalPhoto = false;
    o.allowTakePicture = false;
    o.allowTakeVideo = false;
    o.allowPickingImage = true;
    o.allowPickingVideo = allowVideo;
    o.allowPickingGif = false;
    if (enableCrop_) {
        o.allowCrop = true;
        o.scaleAspectFillCrop = true;
        o.cropRect = cropRect(parentSize);
    }
    o.sortAscendingByModificationDate = true;
    o.showSelectBtn = true;
    o.doneBtnTitle = LanguageManager::sharedManager().localizedString(QStringLiteral("general_ok"));
    return o;
}

void SWImagePickerWrapper::settingsAlert(const QString& title, const QString& message)
{
    BasicTool::areYouSureAlert(title, message, settingsText(), cancelText(), parentViewController_,
        [] { SWImagePickerPlatform::current().openAppSettings(); }, {});
}

void SWImagePickerWrapper::takePhoto()
{
    SWImagePickerPlatform& platform = SWImagePickerPlatform::current();
    const auto camera = platform.cameraAccess();
    if (camera == SWImagePickerPlatform::Access::Restricted || camera == SWImagePickerPlatform::Access::Denied) {
        settingsAlert(LanguageManager::sharedManager().localizedString(QStringLiteral("picker_camera_unavailable")),
            LanguageManager::sharedManager().localizedString(QStringLiteral("picker_camera_settings")));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    if (camera == SWImagePickerPlatform::Access::NotDetermined) {
        platform.requestCameraAccess([this, alive](bool granted) {
            if (granted && !alive.expired())
                takePhoto();
        });
        return;
    }
    const auto photos = platform.photoAccess();
    if (photos == SWImagePickerPlatform::Access::Restricted || photos == SWImagePickerPlatform::Access::Denied) {
        settingsAlert(LanguageManager::sharedManager().localizedString(QStringLiteral("picker_album_unavailable")),
            LanguageManager::sharedManager().localizedString(QStringLiteral("picker_album_settings")));
        return;
    }
    if (photos == SWImagePickerPlatform::Access::NotDetermined) {
        platform.requestPhotoAccess([this, alive](SWImagePickerPlatform::Access) {
            if (!alive.expired())
                takePhoto();
        });
        return;
    }
    pushImagePickerController();
}

void SWImagePickerWrapper::pushImagePickerController()
{
    SWImagePickerPlatform& platform = SWImagePickerPlatform::current();
    if (!platform.hasCamera()) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("picker_simulator_camera")),
            parentViewController_);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    platform.presentCamera(parentViewController_, [this, alive](const std::optional<QImage>& photo) {
        if (!alive.expired())
            onCameraResult(photo);
    });
}

void SWImagePickerWrapper::onCameraResult(const std::optional<QImage>& photo)
{
    if (!photo) {
        Log::info(QStringLiteral("【图片选择wrapper处理时从相机】cancel"));
        if (ImagePickerDelegate* d = imagePickerCompleteDelegate_.get())
            d->processImagePickerCancelled();
        return;
    }
    QPointer<QWidget> hudView = parentViewController_ ? parentViewController_->view() : nullptr;
    if (hudView)
        ProgressHUD::showHUDAddedTo(hudView);
    Log::info(QStringLiteral("【图片选择wrapper处理时从相机】照片拍摄完成，马上进入下一步处理 ..."));
    const QImage image = *photo;
    std::weak_ptr<bool> alive = alive_;
    SWImagePickerPlatform::current().saveToLibrary(image, [this, alive, image, hudView](const QString& error) {
        if (hudView)
            ProgressHUD::hideHUDForView(hudView);
        if (alive.expired())
            return;
        if (!error.isEmpty()) {
            Log::warn(QStringLiteral("【图片选择wrapper处理时从相机】拍好照片后，因裁剪需要保存到相册，但保存失败：%1")
                    .arg(error));
            return;
        }
        if (enableCrop_) {
            SWImagePickerPlatform::current().presentCrop(
                parentViewController_, image, [this, alive](const QImage& cropped) {
                    if (alive.expired())
                        return;
                    if (ImagePickerDelegate* d = imagePickerCompleteDelegate_.get())
                        d->processImagePickerComplete(cropped, kTagCamera);
                });
            return;
        }
        if (ImagePickerDelegate* d = imagePickerCompleteDelegate_.get())
            d->processImagePickerComplete(image, kTagCamera);
    });
}

void SWImagePickerWrapper::takeAlbum(bool allowVideo)
{
    const QSize parentSize = parentViewController_ ? parentViewController_->view()->size() : QSize();
    std::weak_ptr<bool> alive = alive_;
    SWImagePickerPlatform::current().presentAlbum(parentViewController_, albumOptions(parentSize, allowVideo),
        [this, alive](const SWImagePickerPlatform::AlbumResult& result) {
            if (!alive.expired())
                onAlbumResult(result);
        });
}

void SWImagePickerWrapper::onAlbumResult(const SWImagePickerPlatform::AlbumResult& result)
{
    if (result.cancelled) {
        Log::info(QStringLiteral("【图片选择wrapper处理时从相册选图】cancel"));
        if (ImagePickerDelegate* d = imagePickerCompleteDelegate_.get())
            d->processImagePickerCancelled();
        return;
    }
    if (!result.videoItem.isEmpty()) {
        QPointer<QWidget> hudView = parentViewController_ ? parentViewController_->view() : nullptr;
        if (hudView)
            ProgressHUD::showHUDAddedTo(hudView)->setLabelText(
                LanguageManager::sharedManager().localizedString(QStringLiteral("picker_video_preparing")));
        std::weak_ptr<bool> alive = alive_;
        SWImagePickerPlatform::current().exportVideo(
            result.videoItem, [this, alive, hudView](const SWImagePickerPlatform::VideoExport& exported) {
                if (hudView)
                    ProgressHUD::hideHUDForView(hudView, false);
                if (!exported.error.isEmpty()) {
                    Log::warn(QStringLiteral("【图片选择wrapper处理时从相册选视频】视频导出失败: %1, error: %1")
                            .arg(exported.error));
                    return;
                }
                if (alive.expired())
                    return;
                const int seconds = int(std::trunc(exported.durationSeconds));
                Log::info(QStringLiteral(
                    "【图片选择wrapper处理时从相册选视频】assets》视频获取完成，沙盒路径为=%1, duration=%2")
                        .arg(exported.outputPath)
                        .arg(seconds));
                if (exported.outputPath.isEmpty()) {
                    toastWarn(LanguageManager::sharedManager().localizedString(QStringLiteral("picker_no_video")));
                    return;
                }
                if (ImagePickerDelegate* d = imagePickerCompleteDelegate_.get())
                    d->processVideoPickerComplete(exported.outputPath, seconds, kTagVideo);
            });
        return;
    }
    Log::info(QStringLiteral("【图片选择wrapper处理时从相册选图】assets》"));
    if (result.images.isEmpty()) {
        toastWarn(LanguageManager::sharedManager().localizedString(QStringLiteral("picker_no_image")));
        return;
    }
    Log::info(QStringLiteral("【图片选择wrapper处理时从相册选图】共选中%1张图片").arg(result.images.size()));
    ImagePickerDelegate* d = imagePickerCompleteDelegate_.get();
    if (!d)
        return;
    if (result.images.size() == 1)
        d->processImagePickerComplete(result.images.first(), kTagAlbum);
    else
        d->processImagePickerCompleteArray(result.images, kTagAlbumMany);
}
