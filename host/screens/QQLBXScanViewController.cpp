#include "screens/QQLBXScanViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/PromtHelper.h"
#include "media/FrameSource.h"
#include "media/MediaAccess.h"
#include "os/Device.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ScanAreaView.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kTag = QStringLiteral("【QQLBXScanViewController】");

constexpr int kTitleHeight = 50;
constexpr int kBottomHeight = 189;

// A round button with a light glyph. The back, more, my QR and album buttons
// also take the system's clear glass; before it existed (system version 26)
// they had a white background at 10% instead.
QPushButton* roundButton(const QString& name, const QString& text, int side, QWidget* parent, bool glass = true)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(side, side);
    const bool olderSystem = !Device::current().isSystemVersionAtLeast(26);
    button->setStyleSheet(hostpalette::sheet(
        QStringLiteral("color: @white; border: none; border-radius: %1px; font-size: 16px; background: %2;"))
            .arg(side / 2)
            .arg(glass && olderSystem ? hostpalette::css(hostpalette::whiteAlpha10) : QStringLiteral("transparent")));
    if (glass)
        BasicTool::setClearGlassBgnConfig(button);
    return button;
}
} // namespace

QQLBXScanViewController::QQLBXScanViewController(bool hideBottomBar, QObject* parent)
    : CommonViewController(parent)
{
    setObjectName(QStringLiteral("scan"));
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("scan")));
    setHidesBottomBarWhenPushed(hideBottomBar);
}

QQLBXScanViewController::~QQLBXScanViewController() = default;

void QQLBXScanViewController::viewDidLoad()
{
    QWidget* root = view();
    fillBackground(root, hostpalette::black);
    preview_ = new QLabel(root);
    preview_->setObjectName(QStringLiteral("scan.preview"));
    preview_->setAlignment(Qt::AlignCenter);
    scanArea_ = new ScanAreaView(root);
    drawTitleItems();
    drawBottomItems();
    titleItemsView_->raise();
    root->installEventFilter(this);
    layoutItems();

    source_ = media::FrameSource::create();
    connect(source_.get(), &media::FrameSource::frameReady, this, [this](const QImage& frame) { onFrame(frame); });
    connect(source_.get(), &media::FrameSource::codesFound, this, [this](const QList<media::DecodedCode>& codes) {
        if (!codes.isEmpty() && !paused_ && !delivered_)
            scanResultWithArray(codes);
    });
    source_->enableDecoding();
}

bool QQLBXScanViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutItems();
    return CommonViewController::eventFilter(watched, event);
}

void QQLBXScanViewController::drawTitleItems()
{
    if (titleItemsView_)
        return;
    // Until the screen has appeared its own safe area may not be known yet.
    const qreal windowTop = BasicTool::getSafeAreaInsets_top();
    const int viewTop = safeAreaInsets().top();
    titleTop_ = windowTop > 0 ? int(windowTop) : viewTop > 20 ? viewTop : kTitleTopFallback;
    titleItemsView_ = new QWidget(view());
    titleItemsView_->setObjectName(QStringLiteral("scan.titleItems"));
    auto* back = roundButton(QStringLiteral("scan.back"), QStringLiteral("‹"), 36, titleItemsView_);
    auto* more = roundButton(QStringLiteral("scan.more"), QStringLiteral("···"), 36, titleItemsView_);
    connect(back, &QPushButton::clicked, this, [this] { doBack(); });
    connect(more, &QPushButton::clicked, this, [this] { doMore(); });
}

void QQLBXScanViewController::drawBottomItems()
{
    if (bottomItemsView_)
        return;
    bottomItemsView_ = new QWidget(view());
    bottomItemsView_->setObjectName(QStringLiteral("scan.bottomItems"));
    btnFlash_ = roundButton(QStringLiteral("scan.flash"), QStringLiteral("☼"), 40, bottomItemsView_, false);
    bottomLabel_
        = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("scan_hint")), bottomItemsView_);
    bottomLabel_->setObjectName(QStringLiteral("scan.hint"));
    bottomLabel_->setAlignment(Qt::AlignCenter);
    bottomLabel_->setWordWrap(true);
    bottomLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey79; font-size: 14px;")));
    btnMyQR_ = roundButton(QStringLiteral("scan.myQR"), QStringLiteral("▦"), 48, bottomItemsView_);
    btnPhoto_ = roundButton(QStringLiteral("scan.photo"), QStringLiteral("▣"), 48, bottomItemsView_);
    connect(btnFlash_, &QPushButton::clicked, this, [this] { openOrCloseFlash(); });
    connect(btnMyQR_, &QPushButton::clicked, this, [this] { myQRCode(); });
    connect(btnPhoto_, &QPushButton::clicked, this, [this] { openPhoto(); });
}

void QQLBXScanViewController::layoutItems()
{
    if (!titleItemsView_ || !bottomItemsView_)
        return;
    const QSize size = view()->size();
    const int width = size.width();
    preview_->setGeometry(QRect(QPoint(0, 0), size));
    scanArea_->setGeometry(QRect(QPoint(0, 0), size));

    titleItemsView_->setGeometry(0, titleTop_, width, kTitleHeight);
    titleItemsView_->findChild<QPushButton*>(QStringLiteral("scan.back"))->move(25, (kTitleHeight - 36) / 2);
    titleItemsView_->findChild<QPushButton*>(QStringLiteral("scan.more"))
        ->move(width - 25 - 36, (kTitleHeight - 36) / 2);

    const int bottomEdge = size.height() - int(BasicTool::getSafeAreaInsets_bottom());
    bottomItemsView_->setGeometry(0, bottomEdge - kBottomHeight, width, kBottomHeight);
    btnFlash_->move((width - 40) / 2, 0);
    // The hint's centre lies 23 points below the torch; the round buttons 30 below the hint.
    bottomLabel_->setGeometry((width - 320) / 2, 40 + 23 - 8, 320, 16);
    const int buttonsTop = bottomLabel_->geometry().bottom() + 1 + 30;
    btnMyQR_->move(30, buttonsTop);
    btnPhoto_->move(width - 30 - 48, buttonsTop);
}

void QQLBXScanViewController::viewSafeAreaInsetsDidChange()
{
    const int top = safeAreaInsets().top();
    if (top <= 0)
        return;
    titleTop_ = top;
    layoutItems();
}

void QQLBXScanViewController::viewWillAppear(bool)
{
    hideNavigation();
}

void QQLBXScanViewController::viewDidAppear(bool)
{
    if (auto* window = qobject_cast<ApplicationWindow*>(view()->window()); window && !watchingSafeArea_) {
        watchingSafeArea_ = true;
        connect(window, &ApplicationWindow::safeAreaInsetsChanged, this, [this] { viewSafeAreaInsetsDidChange(); });
    }
    titleTop_ = safeAreaInsets().top();
    layoutItems();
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
    if (scanArea_)
        scanArea_->startAnimating();
}

void QQLBXScanViewController::stopScan()
{
    if (source_)
        source_->stop();
    if (scanArea_)
        scanArea_->stopAnimating();
}

void QQLBXScanViewController::onFrame(const QImage& frame)
{
    if (paused_ || delivered_)
        return;
    preview_->setPixmap(
        QPixmap::fromImage(frame).scaled(preview_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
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
    Device::current().vibrate();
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
    if (scanArea_)
        scanArea_->stopAnimating();
    auto* alert
        = new AlertController(LanguageManager::sharedManager().localizedString(QStringLiteral("scan_result_title")),
            text.isEmpty() ? LanguageManager::sharedManager().localizedString(QStringLiteral("scan_failed")) : text);
    QPointer<QQLBXScanViewController> weak(this);
    alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_got_it")),
        AlertAction::Style::Default, [weak] {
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
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("scan_from_album")),
        AlertAction::Style::Default, [weak] {
            if (weak)
                weak->openPhoto();
        } });
    sheet->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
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
    case media::PhotoAccess::LimitedNow:
        // Only full access counts; an answer given at the system's own
        // first prompt is not questioned again.
        return;
    case media::PhotoAccess::Limited:
    case media::PhotoAccess::DeniedBefore: {
        auto* alert
            = new AlertController(LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")),
                LanguageManager::sharedManager().localizedString(QStringLiteral("scan_album_permission")));
        alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
            AlertAction::Style::Cancel, {} });
        alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("settings")),
            AlertAction::Style::Default, [] { Log::info(kTag + QStringLiteral("前往系统设置")); } });
        presentViewController(alert, true);
        return;
    }
    }
}

void QQLBXScanViewController::processImagePickerCancelled() { }

void QQLBXScanViewController::processImagePickerComplete(const QImage& image, const QString&)
{
    if (image.isNull()) {
        BasicTool::showAlertError(
            LanguageManager::sharedManager().localizedString(QStringLiteral("scan_album_failed")), this);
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
        hud->setLabelText(LanguageManager::sharedManager().localizedString(QStringLiteral("scan_recognizing")));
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
