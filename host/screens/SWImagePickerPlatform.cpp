#include "screens/SWImagePickerPlatform.h"

#include "app/LanguageManager.h"
#include "media/FrameSource.h"
#include "media/MediaAccess.h"
#include "media/MediaDevices.h"
#include "media/MediaPlayer.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "ui/ViewController.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

const QStringList kVideoSuffixes { QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
    QStringLiteral("webm"), QStringLiteral("mkv") };

// This machine: access rights from the configuration, the camera's next frame
// as the photo, the album folder through a file dialog, and a centred square
// as the crop.
class MachineImagePickerPlatform : public SWImagePickerPlatform {
public:
    Access cameraAccess() override { return media::cameraAccess() ? Access::Authorized : Access::Denied; }
    void requestCameraAccess(std::function<void(bool)> answer) override { answer(media::cameraAccess()); }
    Access photoAccess() override
    {
        switch (media::photoAccess()) {
        case media::PhotoAccess::Full:
        case media::PhotoAccess::Limited:
        case media::PhotoAccess::LimitedNow:
            return Access::Authorized;
        default:
            return Access::Denied;
        }
    }
    void requestPhotoAccess(std::function<void(Access)> answer) override { answer(photoAccess()); }
    bool hasCamera() override
    {
        return !Config::instance().string(QStringLiteral("media.cameraFile")).isEmpty() || media::hasVideoInput();
    }
    void presentCamera(ViewController*, std::function<void(std::optional<QImage>)> done) override
    {
        // The shutter is pressed on the first frame; a camera that sends none
        // within ten seconds counts as cancelled.
        auto source = std::shared_ptr<media::FrameSource>(media::FrameSource::create());
        auto finished = std::make_shared<bool>(false);
        auto finish = [source, finished, done](std::optional<QImage> photo) {
            if (*finished)
                return;
            *finished = true;
            source->stop();
            QTimer::singleShot(0, [done, photo] { done(photo); });
        };
        QObject::connect(source.get(), &media::FrameSource::frameReady, source.get(),
            [finish](const QImage& frame) { finish(frame); });
        QTimer::singleShot(10000, source.get(), [finish] { finish(std::nullopt); });
        source->start();
    }
    void presentAlbum(
        ViewController* parent, const AlbumOptions& options, std::function<void(const AlbumResult&)> done) override
    {
        QWidget* window = parent ? parent->view()->window() : nullptr;
        auto* dialog = new QFileDialog(window,
            LanguageManager::sharedManager().localizedString(QStringLiteral("pick_image_title")), media::albumDir());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(options.maxImagesCount > 1 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        QStringList patterns { QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
            QStringLiteral("*.bmp"), QStringLiteral("*.webp") };
        if (options.allowPickingVideo)
            for (const QString& suffix : kVideoSuffixes)
                patterns << QStringLiteral("*.") + suffix;
        dialog->setNameFilter(QStringLiteral("Media (%1)").arg(patterns.join(QLatin1Char(' '))));
        const bool crop = options.allowCrop;
        const bool videos = options.allowPickingVideo;
        const int most = options.maxImagesCount;
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done, crop, videos, most](int code) {
            AlbumResult result;
            const QStringList files = dialog->selectedFiles();
            if (code != QDialog::Accepted || files.isEmpty()) {
                result.cancelled = true;
                done(result);
                return;
            }
            for (const QString& file : files.mid(0, most)) {
                if (videos && kVideoSuffixes.contains(QFileInfo(file).suffix().toLower())) {
                    result.videoItem = file;
                    result.images.clear();
                    break;
                }
                const QImage image(file);
                if (!image.isNull())
                    result.images << (crop ? centreSquare(image) : image);
            }
            done(result);
        });
        dialog->open();
    }
    void saveToLibrary(const QImage& image, std::function<void(const QString&)> done) override
    {
        done(media::saveToAlbum(image) ? QString() : QStringLiteral("the photo album refused the picture"));
    }
    void presentCrop(ViewController*, const QImage& image, std::function<void(const QImage&)> done) override
    {
        done(centreSquare(image));
    }
    void exportVideo(const QString& videoItem, std::function<void(const VideoExport&)> done) override
    {
        const QString out
            = QDir(Paths::temporary())
                  .filePath(
                      QStringLiteral("video_%1.%2").arg(Clock::current().nowMs()).arg(QFileInfo(videoItem).suffix()));
        if (!QFile::copy(videoItem, out)) {
            done({ {}, 0, QStringLiteral("cannot copy %1").arg(videoItem) });
            return;
        }
        using Player = media::MediaPlayer;
        auto* player = new Player;
        QObject::connect(player, &Player::mediaStatusChanged, player, [player, out, done](Player::Status status) {
            if (status == Player::Status::Loaded)
                done({ out, player->duration() / 1000.0, {} });
            else if (status == Player::Status::Invalid)
                done({ {}, 0, player->errorString() });
            else
                return;
            player->deleteLater();
        });
        player->setSource(QUrl::fromLocalFile(out));
    }
    void openAppSettings() override { Log::info(QStringLiteral("[图片选择wrapper] 本机没有系统设置页")); }

private:
    static QImage centreSquare(const QImage& image)
    {
        const int side = std::min(image.width(), image.height());
        return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    }
};

SWImagePickerPlatform*& installed()
{
    static SWImagePickerPlatform* platform = nullptr;
    return platform;
}

} // namespace

SWImagePickerPlatform& SWImagePickerPlatform::current()
{
    static MachineImagePickerPlatform machine;
    return installed() ? *installed() : machine;
}

void SWImagePickerPlatform::setCurrent(SWImagePickerPlatform* platform)
{
    installed() = platform;
}
