#include "screens/QQLBXScanViewController.h"

#include "screens/ViewControllerFactory.h"

#include "im/base/BasicTool.h"
#include "im/base/PromtHelper.h"
#include "media/FrameSource.h"
#include "media/MediaAccess.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/AlertController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("【QQLBXScanViewController】");

QPushButton* roundButton(const QString& name, const QString& text, int side, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 26); color: white; border-radius: %1px; "
                                         "font-size: 16px;")
                              .arg(side / 2));
    return button;
}
} // namespace

QQLBXScanViewController::QQLBXScanViewController(bool hideBottomBar, QObject* parent)
    : CommonViewController(parent)
    , hideBottomBar_(hideBottomBar)
{
    setObjectName(QStringLiteral("scan"));
    setTitle(QStringLiteral("扫一扫"));
}

QQLBXScanViewController::~QQLBXScanViewController() = default;

void QQLBXScanViewController::viewDidLoad()
{
    QWidget* root = view();
    fillBackground(root, Qt::black);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    drawTitleItems();
    preview_ = new QLabel(root);
    preview_->setObjectName(QStringLiteral("scan.preview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setMinimumSize(1, 1);
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(preview_, 1);
    drawBottomItems();

    source_ = media::FrameSource::create();
    connect(source_.get(), &media::FrameSource::frameReady, this, [this](const QImage& frame) { onFrame(frame); });
    connect(source_.get(), &media::FrameSource::codesFound, this, [this](const QList<media::DecodedCode>& codes) {
        if (!codes.isEmpty() && !paused_ && !delivered_)
            scanResultWithArray(codes);
    });
    source_->enableDecoding();
}

void QQLBXScanViewController::drawTitleItems()
{
    auto* bar = new QWidget(view());
    bar->setFixedHeight(50);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(25, 7, 25, 7);
    auto* back = roundButton(QStringLiteral("scan.back"), QStringLiteral("‹"), 36, bar);
    auto* more = roundButton(QStringLiteral("scan.more"), QStringLiteral("···"), 36, bar);
    row->addWidget(back);
    row->addStretch();
    row->addWidget(more);
    static_cast<QVBoxLayout*>(view()->layout())->addWidget(bar);
    connect(back, &QPushButton::clicked, this, [this] { doBack(); });
    connect(more, &QPushButton::clicked, this, [this] { doMore(); });
}

void QQLBXScanViewController::drawBottomItems()
{
    auto* area = new QWidget(view());
    area->setFixedHeight(189);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(30, 0, 30, 20);
    btnFlash_ = roundButton(QStringLiteral("scan.flash"), QStringLiteral("☼"), 40, area);
    column->addWidget(btnFlash_, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("手机对准二维码，将自动扫描识别"), area);
    hint->setObjectName(QStringLiteral("scan.hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: rgb(200, 200, 204); font-size: 14px;"));
    column->addSpacing(15);
    column->addWidget(hint);
    column->addSpacing(30);
    auto* row = new QHBoxLayout;
    auto* myQR = roundButton(QStringLiteral("scan.myQR"), QStringLiteral("▦"), 48, area);
    auto* photo = roundButton(QStringLiteral("scan.photo"), QStringLiteral("▣"), 48, area);
    row->addWidget(myQR);
    row->addStretch();
    row->addWidget(photo);
    column->addLayout(row);
    static_cast<QVBoxLayout*>(view()->layout())->addWidget(area);
    connect(btnFlash_, &QPushButton::clicked, this, [this] { openOrCloseFlash(); });
    connect(myQR, &QPushButton::clicked, this, [this] { myQRCode(); });
    connect(photo, &QPushButton::clicked, this, [this] { openPhoto(); });
}

void QQLBXScanViewController::viewWillAppear(bool)
{
    hideNavigation();
}

void QQLBXScanViewController::viewDidAppear(bool)
{
    startScan();
}

void QQLBXScanViewController::viewWillDisappear(bool)
{
    showNavigation();
    stopScan();
}

bool QQLBXScanViewController::isScanning() const
{
    return source_ && source_->isRunning() && !paused_;
}

bool QQLBXScanViewController::isTorchOn() const
{
    return source_ && source_->isTorchOn();
}

void QQLBXScanViewController::startScan()
{
    if (!media::cameraAccess()) {
        Log::warn(kTag + QStringLiteral("没有相机权限，不扫描"));
        return;
    }
    paused_ = false;
    if (source_ && !source_->isRunning())
        source_->start();
}

void QQLBXScanViewController::stopScan()
{
    if (source_)
        source_->stop();
}

void QQLBXScanViewController::onFrame(const QImage& frame)
{
    if (paused_ || delivered_)
        return;
    preview_->setPixmap(QPixmap::fromImage(frame).scaled(preview_->size(), Qt::KeepAspectRatioByExpanding,
                                                          Qt::SmoothTransformation));
}

void QQLBXScanViewController::scanResultWithArray(const QList<media::DecodedCode>& results)
{
    if (results.isEmpty()) {
        popAlertMsgWithScanResult(QString());
        return;
    }
    for (const auto& result : results)
        Log::info(kTag + QStringLiteral("扫码结果：%1").arg(result.text));
    scanImage_ = results.first().image;
    PromtHelper::sharedInstance().scanQRPromt();
    showNextVCWithScanResult(results.first());
}

void QQLBXScanViewController::showNextVCWithScanResult(const media::DecodedCode& result)
{
    if (delivered_)
        return;
    delivered_ = true;
    stopScan();
    // The completion may outlive the popped scanner.
    auto complete = scanResult;
    if (NavigationController* nav = navigationController())
        nav->popViewController(false);
    if (complete)
        complete(result.text);
}

void QQLBXScanViewController::popAlertMsgWithScanResult(const QString& text)
{
    paused_ = true;
    auto* alert = new AlertController(QStringLiteral("扫码内容"), text.isEmpty() ? QStringLiteral("识别失败") : text);
    QPointer<QQLBXScanViewController> weak(this);
    alert->addAction({ QStringLiteral("知道了"), AlertAction::Style::Default, [weak] {
                          if (weak)
                              weak->startScan();
                      } });
    presentViewController(alert, true);
}

void QQLBXScanViewController::doBack()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void QQLBXScanViewController::doMore()
{
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    QPointer<QQLBXScanViewController> weak(this);
    sheet->addAction({ QStringLiteral("从相册中选取"), AlertAction::Style::Default, [weak] {
                          if (weak)
                              weak->openPhoto();
                      } });
    sheet->addAction({ QStringLiteral("取消"), AlertAction::Style::Cancel, {} });
    presentViewController(sheet, true);
}

void QQLBXScanViewController::openOrCloseFlash()
{
    if (!source_)
        return;
    source_->toggleTorch();
    btnFlash_->setText(source_->isTorchOn() ? QStringLiteral("☀") : QStringLiteral("☼"));
    btnFlash_->setProperty("torchOn", source_->isTorchOn());
}

void QQLBXScanViewController::myQRCode()
{
    ViewControllerFactory::goQRCodeGenerateMyViewController(navigationController());
}

void QQLBXScanViewController::openPhoto()
{
    switch (media::photoAccess()) {
    case media::PhotoAccess::Full:
        picker_ = ScreenHostServices::makeImagePicker(this, this, false);
        if (picker_)
            picker_->takeAlbum(false);
        return;
    case media::PhotoAccess::DeniedNow:
        return;
    case media::PhotoAccess::Limited:
    case media::PhotoAccess::DeniedBefore: {
        auto* alert = new AlertController(QStringLiteral("提示"), QStringLiteral("没有相册权限，是否前往设置"));
        alert->addAction({ QStringLiteral("取消"), AlertAction::Style::Cancel, {} });
        alert->addAction({ QStringLiteral("设置"), AlertAction::Style::Default, [] {
                              Log::info(kTag + QStringLiteral("前往系统设置"));
                          } });
        presentViewController(alert, true);
        return;
    }
    }
}

void QQLBXScanViewController::processImagePickerCancelled() {}

void QQLBXScanViewController::processImagePickerComplete(const QImage& image, const QString&)
{
    if (image.isNull()) {
        BasicTool::showAlertError(QStringLiteral("相册选择失败!"), this);
        return;
    }
    decodePicked(image);
}

void QQLBXScanViewController::processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag)
{
    // Several photos: the first one is read.
    processImagePickerComplete(images.value(0), tag);
}

void QQLBXScanViewController::decodePicked(const QImage& image)
{
    paused_ = true;
    if (ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view()))
        hud->setLabelText(QStringLiteral("识别中.."));
    QPointer<QQLBXScanViewController> weak(this);
    DispatchQueue::global().async([weak, image] {
        const auto codes = media::decodeQrCodes(image);
        DispatchQueue::main().async([weak, codes] {
            if (!weak)
                return;
            ProgressHUD::hideHUDForView(weak->view());
            weak->scanResultWithArray(codes);
        });
    });
}
