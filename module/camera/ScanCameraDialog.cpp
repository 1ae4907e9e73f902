#include "ScanCameraDialog.h"

#include "SwitchCameraButton.h"
#include "ToggleFlashlightButton.h"
#include "files/ImageSelectUtils.h"
#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "kit/Localization.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "media/FrameSource.h"
#include "media/MediaAccess.h"
#include "os/DispatchQueue.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit {

// ---- controller

ScannerController::ScannerController(QObject* parent)
    : QObject(parent)
{
}

ScannerController::~ScannerController() = default;

void ScannerController::start()
{
    if (!source_) {
        source_ = media::FrameSource::create();
        connect(source_.get(), &media::FrameSource::frameReady, this, &ScannerController::frame);
        // A camera reports running only once its frames come.
        connect(source_.get(), &media::FrameSource::frameReady, this, [this] {
            if (!sawFrame_) {
                sawFrame_ = true;
                emit stateChanged();
            }
        });
        connect(source_.get(), &media::FrameSource::codesFound, this, &ScannerController::detected);
        source_->enableDecoding();
        initialized_ = true;
    }
    sawFrame_ = false;
    source_->start();
    emit stateChanged();
}

void ScannerController::stop()
{
    if (source_)
        source_->stop();
    emit stateChanged();
}

void ScannerController::dispose()
{
    stop();
    source_.reset();
    initialized_ = false;
}

bool ScannerController::isRunning() const
{
    return source_ && source_->isRunning();
}

void ScannerController::toggleTorch()
{
    if (source_)
        source_->toggleTorch();
    emit stateChanged();
}

ScannerController::TorchState ScannerController::torchState() const
{
    if (!source_ || !source_->hasTorch())
        return TorchState::unavailable;
    return source_->isTorchOn() ? TorchState::on : TorchState::off;
}

int ScannerController::cameraCount() const
{
    return source_ ? source_->cameraCount() : 0;
}

bool ScannerController::isFrontCamera() const
{
    return source_ && source_->isFrontCamera();
}

bool ScannerController::isTorchOn() const
{
    return source_ && source_->isTorchOn();
}

void ScannerController::switchCamera()
{
    if (source_)
        source_->switchCamera();
    emit stateChanged();
}

QList<media::DecodedCode> ScannerController::analyzeImage(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return media::decodeQrCodes(reader.read());
}

// ---- page

RScanCameraDialog::RScanCameraDialog(QWidget* parent)
    : QWidget(parent)
    , scannerController_(new ScannerController(this))
{
    setObjectName(QStringLiteral("scanCamera"));
    build();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { onApplicationStateChanged(state); });
    // The camera is set up after the page is in place, without waiting for it.
    QPointer<RScanCameraDialog> self(this);
    DispatchQueue::main().async([self] {
        if (self)
            self->setUpCamera();
    });
}

RScanCameraDialog::~RScanCameraDialog()
{
    scannerController_->dispose();
}

void RScanCameraDialog::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const Localization& texts = localization();

    auto* album = new QPushButton(texts.i18n(QStringLiteral("相册")));
    album->setObjectName(QStringLiteral("scanCamera.album"));
    album->setFlat(true);
    album->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 15px; margin-right: 15px;")));
    connect(album, &QPushButton::clicked, this, [this] { pickFromAlbum(); });
    AppBarOptions options;
    options.title = texts.i18n(QStringLiteral("扫一扫"));
    options.backgroundColor = palette::black;
    options.actions = { album };
    // A white back arrow on the black bar; it closes without a result.
    auto* back = new QPushButton(QStringLiteral("‹"));
    back->setObjectName(QStringLiteral("appBar.back"));
    back->setFlat(true);
    back->setFixedSize(44, 44);
    back->setStyleSheet(
        palette::sheet(QStringLiteral("color: @white; font-size: 28px; background: transparent; border: none;")));
    connect(back, &QPushButton::clicked, this, [this] { CustomPop::pop(this); });
    options.leading = back;
    QWidget* bar = BaseUIUtils::makeAppbar(this, options);
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appBar.title")))
        title->setStyleSheet(palette::sheet(QStringLiteral("color: @white;")));
    layout->addWidget(bar);

    body_ = new QWidget(this);
    layout->addWidget(body_, 1);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    preview_ = new QLabel(body_);
    preview_->setObjectName(QStringLiteral("scanCamera.preview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column->addWidget(preview_, 1);
    auto* buttons = new QWidget(body_);
    buttons->setFixedHeight(100);
    buttons->setAutoFillBackground(true);
    QPalette barPalette = buttons->palette();
    barPalette.setColor(QPalette::Window, palette::blackAlpha40);
    buttons->setPalette(barPalette);
    auto* row = new QHBoxLayout(buttons);
    auto* torch = new ToggleFlashlightButton(scannerController_, buttons);
    auto* camera = new SwitchCameraButton(scannerController_, buttons);
    row->addStretch();
    row->addWidget(torch);
    row->addStretch();
    row->addWidget(camera);
    row->addStretch();
    column->addWidget(buttons);
    connect(scannerController_, &ScannerController::frame, this, [this](const QImage& frame) {
        preview_->setPixmap(QPixmap::fromImage(frame).scaled(
            preview_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    });

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette::blackAlpha39);
    setPalette(palette);
}

void RScanCameraDialog::setUpCamera()
{
    if (media::cameraAccess()) {
        scannerController_->start();
        barcodeSubscription_ = connect(scannerController_, &ScannerController::detected, this,
            [this](const QList<media::DecodedCode>& codes) { onDetect(codes); });
        return;
    }
    permissionDenied_ = true;
    // The refusal text replaces the camera and its buttons; the bar stays.
    body_->hide();
    auto* denied = new QLabel(localization().i18n(QStringLiteral("相机权限被拒绝，无法使用")), this);
    denied->setObjectName(QStringLiteral("scanCamera.denied"));
    denied->setAlignment(Qt::AlignCenter);
    setPalette(QPalette());
    static_cast<QVBoxLayout*>(layout())->addWidget(denied, 1);
}

void RScanCameraDialog::onDetect(const QList<media::DecodedCode>& codes)
{
    if (!acceptResult_ || codes.isEmpty())
        return;
    // Closed once: later detections before the page is gone do nothing.
    acceptResult_ = false;
    CustomPop::pop(this, codes.first().text);
}

QCoro::Task<void> RScanCameraDialog::pickFromAlbum()
{
    QPointer<RScanCameraDialog> self(this);
    const std::optional<QString> file = co_await ImageSelectUtils::imageFromGallery(this);
    if (!self || !file)
        co_return;
    const QList<media::DecodedCode> codes = scannerController_->analyzeImage(*file);
    if (!codes.isEmpty()) {
        CustomPop::pop(this, codes.first().text);
        co_return;
    }
    showToast(this, localization().i18n(QStringLiteral("扫描失败")));
}

void RScanCameraDialog::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (!scannerController_->isInitialized() || permissionDenied_)
        return;
    if (state == Qt::ApplicationActive) {
        disconnect(barcodeSubscription_);
        barcodeSubscription_ = connect(scannerController_, &ScannerController::detected, this,
            [this](const QList<media::DecodedCode>& codes) { onDetect(codes); });
        scannerController_->start();
    } else if (state == Qt::ApplicationInactive) {
        disconnect(barcodeSubscription_);
        barcodeSubscription_ = {};
        scannerController_->stop();
    }
}

} // namespace kit
