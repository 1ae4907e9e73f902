#pragma once
// What the image-picker wrapper needs of the device: camera and photo-library
// access, the camera, the album picker with its crop, saving to the library,
// video export and the app's settings page. The machine's own implementation
// serves by default (photo album folder, camera frames, file dialog); tests
// install their own. Main thread only.
#include "app/LanguageManager.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class ViewController;

class SWImagePickerPlatform {
public:
    enum class Access { NotDetermined, Restricted, Denied, Authorized };

    struct AlbumOptions {
        int maxImagesCount = 9;
        int columnNumber = 4;
        bool allowPickingImage = true;
        bool allowPickingVideo = false;
        bool allowPickingGif = false;
        bool allowTakePicture = false;
        bool allowTakeVideo = false;
        bool allowPickingOriginalPhoto = false;
        bool isSelectOriginalPhoto = true;
        bool allowCrop = false;
        bool scaleAspectFillCrop = false;
        QRect cropRect;
        bool sortAscendingByModificationDate = true;
        bool showSelectBtn = true;
        QString doneBtnTitle = LanguageManager::sharedManager().localizedString(QStringLiteral("general_ok"));
    };
    struct AlbumResult {
        bool cancelled = false;
        QList<QImage> images;
        // A picked video: the library item to export (empty when none).
        QString videoItem;
    };
    struct VideoExport {
        QString outputPath; // empty when the export gave none
        double durationSeconds = 0;
        QString error; // set when the export failed
    };

    virtual ~SWImagePickerPlatform() = default;

    virtual Access cameraAccess() = 0;
    virtual void requestCameraAccess(std::function<void(bool granted)> answer) = 0;
    virtual Access photoAccess() = 0;
    virtual void requestPhotoAccess(std::function<void(Access)> answer) = 0;
    virtual bool hasCamera() = 0;
    // The camera over the parent; answers once the camera is closed: the photo,
    // or nothing when the user cancelled.
    virtual void presentCamera(ViewController* parent, std::function<void(std::optional<QImage>)> done) = 0;
    virtual void presentAlbum(
        ViewController* parent, const AlbumOptions& options, std::function<void(const AlbumResult&)> done)
        = 0;
    // Saves a new library item; error empty on success.
    virtual void saveToLibrary(const QImage& image, std::function<void(const QString& error)> done) = 0;
    virtual void presentCrop(ViewController* parent, const QImage& image, std::function<void(const QImage&)> done) = 0;
    // Exports a video item with the low-quality preset.
    virtual void exportVideo(const QString& videoItem, std::function<void(const VideoExport&)> done) = 0;
    virtual void openAppSettings() = 0;

    // The installed platform (the machine's own when none is installed).
    static SWImagePickerPlatform& current();
    static void setCurrent(SWImagePickerPlatform* platform);
};
