#include "ImageSelectUtils.h"

#include "FileUtils.h"
#include "api/HostCall.h"
#include "kit/Localization.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QPointer>

namespace kit {
namespace {

class DesktopPhotoLibrary : public PhotoLibrary {
public:
    Permission requestPermission() override { return Permission::Granted; }
    std::optional<QList<PickedAsset>> pick(QWidget* context, const PickOptions&) override
    {
        const QString file
            = QFileDialog::getOpenFileName(context, shell::S(context).text(QStringLiteral("kit.pickImageTitle")), {},
                QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp)"));
        if (file.isEmpty())
            return std::nullopt;
        return QList<PickedAsset> { { [file]() -> std::optional<QString> { return file; } } };
    }
};

class JpegCompressor : public ImageCompressor {
public:
    QByteArray compress(const QString& file) override
    {
        QImage image(file);
        if (image.isNull())
            return {};
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        return image.save(&buffer, "JPEG", 85) ? bytes : QByteArray();
    }
};

struct Services {
    std::shared_ptr<PhotoLibrary> library = std::make_shared<DesktopPhotoLibrary>();
    std::shared_ptr<ImageCompressor> compressor = std::make_shared<JpegCompressor>();
    QStringList toasts;
};

// The engine's services; a scratch set outside engines, where nothing is kept.
Services& services(veneer::EngineContext* engine = veneer::EngineContext::current())
{
    if (engine)
        return engine->singleton<Services>("kit.imageSelect");
    static Services outsideEngines;
    outsideEngines = Services {};
    return outsideEngines;
}

void showNotice(QWidget* context, veneer::EngineContext* engine, const QString& text)
{
    services(engine).toasts.append(text);
    showToast(context, text);
}

} // namespace

void ImageSelectUtils::setServices(std::shared_ptr<PhotoLibrary> library, std::shared_ptr<ImageCompressor> compressor)
{
    Services& s = services();
    if (library)
        s.library = std::move(library);
    if (compressor)
        s.compressor = std::move(compressor);
}

QStringList ImageSelectUtils::toasts()
{
    return services().toasts;
}

QCoro::Task<std::optional<QList<QString>>> ImageSelectUtils::imagesFromGallery(QWidget* context)
{
    // A tap starts this outside the engine: the engine is the context's.
    veneer::EngineContext* engine = shell::EngineRef::of(context).get();
    if (!engine)
        co_return std::nullopt;
    const std::weak_ptr<veneer::EngineContext> alive = engine->weak_from_this();
    const std::shared_ptr<PhotoLibrary> library = services(engine).library;
    const PhotoLibrary::Permission permission = library->requestPermission();
    if (permission == PhotoLibrary::Permission::Denied) {
        showNotice(context, engine, localization().i18n(kNoPermission));
        co_return std::nullopt;
    }
    const std::optional<QList<PickedAsset>> picked = library->pick(context, PickOptions {});
    if (!picked || picked->isEmpty())
        co_return std::nullopt;
    co_await shellapi::waitMs(300, engine);
    if (alive.expired())
        co_return std::nullopt;
    veneer::EngineContext::Scope scope(engine);
    co_return assetEntitiesToFiles(*picked);
}

QCoro::Task<std::optional<QString>> ImageSelectUtils::imageFromGallery(QWidget* context)
{
    const std::optional<QList<QString>> files = co_await imagesFromGallery(context);
    if (!files || files->isEmpty())
        co_return std::nullopt;
    co_return files->first();
}

QList<QString> ImageSelectUtils::assetEntitiesToFiles(const QList<PickedAsset>& assets)
{
    QList<QString> files;
    for (const PickedAsset& asset : assets)
        if (const std::optional<QString> file = assetEntityToFile(asset))
            files.append(*file);
    return files;
}

std::optional<QString> ImageSelectUtils::assetEntityToFile(const PickedAsset& asset)
{
    const std::optional<QString> file = asset.file ? asset.file() : std::nullopt;
    if (!file)
        return std::nullopt;
    const QByteArray compressed = services().compressor->compress(*file);
    if (compressed.isEmpty())
        return file;
    return FileUtils::writeDataToTmpFolder(compressed);
}

} // namespace kit
