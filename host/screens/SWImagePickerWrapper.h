#pragma once
// The one way native screens take a photo or pick images or a video: made for
// a parent screen (which presents the pickers) and a delegate (which gets the
// results), both held weakly, optionally in crop mode (one image, cropped
// square). Each use ends with one delegate call, one toast, one alert or
// nothing. Main thread only.
#include "app/ScreenHostServices.h"
#include "screens/SWImagePickerPlatform.h"
#include "screens/WeakDelegate.h"

#include <QPointer>
#include <QRect>

class ViewController;

class SWImagePickerWrapper : public ImagePicker {
public:
    // text-check: allow (pick source tag, logged only)
    static inline const QString kTagCamera = QStringLiteral("图片选择wrapper处理完成从【相机】");
    // text-check: allow (pick source tag, logged only)
    static inline const QString kTagAlbum = QStringLiteral("图片选择wrapper处理完成从【相册】");
    // text-check: allow (pick source tag, logged only)
    static inline const QString kTagAlbumMany = QStringLiteral("图片选择wrapper处理完成从【相册】-多图");
    // text-check: allow (pick source tag, logged only)
    static inline const QString kTagVideo = QStringLiteral("视频选择wrapper处理完成从【相册】");

    SWImagePickerWrapper(ViewController* parent, ImagePickerDelegate* delegate, bool crop = false);
    ~SWImagePickerWrapper() override;

    void takePhoto() override;
    void takeAlbum(bool allowVideo) override;

    // The album's settings for a parent view of that size.
    SWImagePickerPlatform::AlbumOptions albumOptions(const QSize& parentSize, bool allowVideo) const;
    // The square crop frame: side = width - 60, 30 from the left, centred vertically.
    static QRect cropRect(const QSize& parentSize);

private:
    void pushImagePickerController();
    void onCameraResult(const std::optional<QImage>& photo);
    void onAlbumResult(const SWImagePickerPlatform::AlbumResult& result);
    void settingsAlert(const QString& title, const QString& message);

    QPointer<ViewController> parentViewController_;
    WeakDelegate<ImagePickerDelegate> imagePickerCompleteDelegate_;
    bool enableCrop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
