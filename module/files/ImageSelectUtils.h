#pragma once
// Picking one image from the photo library: ask for the permission, open the
// picker, compress the picked image and store it under its MD5 name
// (FileUtils). The photo library and the compressor are platform services,
// one per engine; the desktop ones use a file dialog and Qt's JPEG writer.
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace kit {

// One picked asset; its file may be unavailable (for example still in the cloud).
struct PickedAsset {
    std::function<std::optional<QString>()> file;
};

struct PickOptions {
    int maxAssets = 1;
    bool imagesOnly = true;
    int gridColumns = 4;
    int gridThumbnail = 200;
    int albumThumbnail = 80;
    int pageSize = 80;
};

class PhotoLibrary {
public:
    enum class Permission { Granted, Limited, Denied };
    virtual ~PhotoLibrary() = default;
    virtual Permission requestPermission() = 0;
    // Nothing when the user closed the picker without a choice.
    virtual std::optional<QList<PickedAsset>> pick(QWidget* context, const PickOptions& options) = 0;
};

class ImageCompressor {
public:
    virtual ~ImageCompressor() = default;
    // JPEG bytes, or empty when it could not compress.
    virtual QByteArray compress(const QString& file) = 0;
};

struct ImageSelectUtils {
    // text-check: allow (the wallet catalogue's source key)
    static inline const QString kNoPermission = QStringLiteral("没有读取相册的权限，请允许app读取您的相册用于选取图片");

    static QCoro::Task<std::optional<QList<QString>>> imagesFromGallery(QWidget* context);
    static QCoro::Task<std::optional<QString>> imageFromGallery(QWidget* context);
    static QList<QString> assetEntitiesToFiles(const QList<PickedAsset>& assets);
    static std::optional<QString> assetEntityToFile(const PickedAsset& asset);

    static void setServices(std::shared_ptr<PhotoLibrary> library, std::shared_ptr<ImageCompressor> compressor);
    // Toasts shown by these utilities in the current engine (the last one last).
    static QStringList toasts();
};

} // namespace kit
