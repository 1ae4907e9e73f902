#include "chat/shortvideo/ShortVideoPlayViewController.h"

#include "app/LanguageManager.h"
#include "chat/shortvideo/HWVideoProgress.h"
#include "chat/shortvideo/NoVideoWrapper.h"
#include "chat/shortvideo/VideoPlayWrapper.h"
#include "im/client/IMClientUi.h"
#include "im/files/FileDownloadHelper.h"
#include "media/MediaAccess.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

namespace {

const QString kTag = QStringLiteral("【查看视频界面】");

ShortVideoPlayViewController::ForwardSender& forwardSender()
{
    static ShortVideoPlayViewController::ForwardSender sender;
    return sender;
}

QPushButton* circleButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(44, 44);
    button->setStyleSheet(hostpalette::sheet(QStringLiteral("QPushButton { background: @whiteAlpha10; color: @white; "
                                                            "border-radius: 22px; font-size: 20px; }")));
    return button;
}

} // namespace

void ShortVideoPlayViewController::setForwardSender(ForwardSender sender)
{
    forwardSender() = std::move(sender);
}

ShortVideoPlayViewController::ShortVideoPlayViewController(
    qint64 duration, quint64 videoDataType, const QString& videoDataSrc, const QString& savedDir, QObject* parent)
    : CommonViewController(parent)
    , mVideoDurationTime_(duration)
    , mVideoDataType_(videoDataType)
    , mVideoDataSrc_(videoDataSrc)
    , mSavedDir_(savedDir)
{
}

ShortVideoPlayViewController::~ShortVideoPlayViewController()
{
    if (downloadTask_)
        downloadTask_->abort();
    videoPlayWrapper_.reset();
}

void ShortVideoPlayViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("ShortVideoPlayViewController"), [](const ScreenArguments& args) {
        return new ShortVideoPlayViewController(args.values.value(0).toLongLong(), args.values.value(1).toULongLong(),
            args.values.value(2).toString(), args.values.value(3).toString());
    });
}

QWidget* ShortVideoPlayViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("shortVideoPlay"));
    fillBackground(root, hostpalette::black);
    player_layoutVideoView_ = new QWidget(root);
    player_viewVideo_ = new QLabel(player_layoutVideoView_);
    player_viewVideo_->setObjectName(QStringLiteral("shortVideoPlay.video"));
    player_viewVideo_->setAlignment(Qt::AlignCenter);
    player_btnPlay_ = new QPushButton(QStringLiteral("▶"), player_layoutVideoView_);
    player_btnPlay_->setObjectName(QStringLiteral("shortVideoPlay.play"));
    player_btnPlay_->setFocusPolicy(Qt::NoFocus);
    player_btnPlay_->setFixedSize(64, 64);
    player_btnPlay_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { background: @whiteAlpha10; color: @white; "
                                          "border-radius: 32px; font-size: 26px; }")));
    player_btnPlay_->hide();
    player_progressPlaying_ = new HWVideoProgress(player_layoutVideoView_);
    player_progressPlaying_->setObjectName(QStringLiteral("shortVideoPlay.progress"));
    player_lbCurrentVideoTime_ = new QLabel(QStringLiteral("00:00"), player_layoutVideoView_);
    player_lbCurrentVideoTime_->setObjectName(QStringLiteral("shortVideoPlay.currentTime"));
    player_lbTotalVideoTime_ = new QLabel(QStringLiteral("00:00"), player_layoutVideoView_);
    player_lbTotalVideoTime_->setObjectName(QStringLiteral("shortVideoPlay.totalTime"));
    for (QLabel* label : { player_lbCurrentVideoTime_, player_lbTotalVideoTime_ })
        label->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 12px;")));
    player_btnClose_ = circleButton(QStringLiteral("shortVideoPlay.close"), QStringLiteral("✕"), root);
    noVideo_layoutOfNoVideo_ = new QWidget(root);
    noVideo_layoutOfNoVideo_->setObjectName(QStringLiteral("shortVideoPlay.noVideo"));
    noVideo_layoutOfNoVideo_->hide();
    noVideo_viewIcon_ = new QLabel(noVideo_layoutOfNoVideo_);
    noVideo_viewIcon_->setObjectName(QStringLiteral("shortVideoPlay.noVideoIcon"));
    noVideo_viewIcon_->setAlignment(Qt::AlignCenter);
    noVideo_viewIcon_->setScaledContents(true);
    noVideo_progressForDownload_ = new HWVideoProgress(noVideo_layoutOfNoVideo_);
    noVideo_progressForDownload_->setObjectName(QStringLiteral("shortVideoPlay.download"));
    noVideo_viewHint_ = new QLabel(noVideo_layoutOfNoVideo_);
    noVideo_viewHint_->setObjectName(QStringLiteral("shortVideoPlay.hint"));
    noVideo_viewHint_->setAlignment(Qt::AlignCenter);
    noVideo_viewHint_->setTextFormat(Qt::PlainText);
    noVideo_viewHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 14px;")));
    noVideo_btnRetry_ = new QPushButton(
        LanguageManager::sharedManager().localizedString(QStringLiteral("general_retry")), noVideo_layoutOfNoVideo_);
    noVideo_btnRetry_->setObjectName(QStringLiteral("shortVideoPlay.retry"));
    noVideo_btnRetry_->setFocusPolicy(Qt::NoFocus);
    noVideo_btnRetry_->setFixedSize(120, 36);
    noVideo_btnRetry_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { background: @whiteAlpha10; color: @white; border-radius: 18px; font-size: 15px; }")));
    noVideo_btnRetry_->hide();
    root->installEventFilter(this);
    return root;
}

bool ShortVideoPlayViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return CommonViewController::eventFilter(watched, event);
}

void ShortVideoPlayViewController::layoutViews()
{
    const int w = view()->width();
    const int h = view()->height();
    player_layoutVideoView_->setGeometry(0, 0, w, h);
    player_viewVideo_->setGeometry(0, 0, w, h);
    player_btnPlay_->move((w - 64) / 2, (h - 64) / 2);
    player_lbCurrentVideoTime_->setGeometry(16, h - 60, 44, 16);
    player_lbTotalVideoTime_->setGeometry(w - 60, h - 60, 44, 16);
    player_progressPlaying_->setGeometry(64, h - 54, w - 128, 4);
    player_btnClose_->move(16, 54);
    noVideo_layoutOfNoVideo_->setGeometry(0, 0, w, h);
    noVideo_viewIcon_->setGeometry((w - 60) / 2, h / 2 - 90, 60, 60);
    noVideo_progressForDownload_->setGeometry(60, h / 2 - 8, w - 120, 6);
    noVideo_viewHint_->setGeometry(20, h / 2 + 30, w - 40, 24);
    noVideo_btnRetry_->move((w - 120) / 2, h / 2 + 70);
    if (actionButtonsContainer_)
        actionButtonsContainer_->move(w - 44 - 20, h - 100 - 104);
}

void ShortVideoPlayViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    connect(player_btnClose_, &QPushButton::clicked, this, [this] { btnCloseOnClick(); });
    connect(noVideo_btnRetry_, &QPushButton::clicked, this, [this] {
        noVideoWrapper_->setProgress(0);
        startDownload();
    });
    initPlayUILogic();
    layoutViews();
}

void ShortVideoPlayViewController::initPlayUILogic()
{
    QPointer<ShortVideoPlayViewController> weak(this);
    videoPlayWrapper_ = std::make_unique<VideoPlayWrapper>(player_viewVideo_, player_btnPlay_, player_progressPlaying_,
        player_lbCurrentVideoTime_, player_lbTotalVideoTime_, mVideoDurationTime_, [weak](bool error) {
            DispatchQueue::main().async([weak, error] {
                if (!weak)
                    return;
                if (error)
                    weak->shitHintForException(kPlayFailed());
                else
                    weak->player_btnPlay_->show();
            });
        });
    videoPlayWrapper_->initGUI();
    noVideoWrapper_ = std::make_unique<NoVideoWrapper>(player_layoutVideoView_, noVideo_layoutOfNoVideo_,
        noVideo_viewIcon_, noVideo_progressForDownload_, noVideo_viewHint_);
    setupActionButtons();

    if (mVideoDataSrc_.isEmpty()) {
        shitHintForException(kNoSource());
        return;
    }
    if (mVideoDataType_ == HttpUrl) {
        startDownload();
        return;
    }
    if (mVideoDataType_ == LocalFile) {
        mVideoFileSavedPath_ = mVideoDataSrc_;
        videoPlayWrapper_->initPlay(mVideoFileSavedPath_);
        playVideoFromFile();
        return;
    }
    shitHintForException(kBadKind());
}

void ShortVideoPlayViewController::startDownload()
{
    if (downloadTask_)
        return;
    QPointer<ShortVideoPlayViewController> weak(this);
    Log::info(kTag + QStringLiteral("马上开始从网络加载视频%1。。。。").arg(mVideoDataSrc_));
    noVideo_btnRetry_->hide();
    noVideoWrapper_->setVisible(true, true);
    noVideoWrapper_->setLoadingState(true);
    noVideoWrapper_->setText(LanguageManager::sharedManager().localizedString(QStringLiteral("general_loading")));
    // Kept under the message's own name (the address carries it), so the
    // chat finds the file by that name next time.
    const QString name
        = QUrlQuery(QUrl(mVideoDataSrc_)).queryItemValue(QStringLiteral("file_name"), QUrl::FullyDecoded);
    downloadTask_ = FileDownloadHelper::downloadCommonFileTellingWhy(
        mVideoDataSrc_, mSavedDir_, name,
        [weak](qint64 received, qint64 total) {
            if (weak && total > 0)
                weak->noVideoWrapper_->setProgress(double(received) / double(total));
        },
        [weak](FileDownloadHelper::DownloadResult result, const QString& path) {
            if (!weak)
                return;
            const bool ok = result == FileDownloadHelper::DownloadResult::Saved;
            Log::info(kTag
                + QStringLiteral("从网络加载视频%1完成(保存位置: %2)！【成功了吗？%3】")
                    .arg(weak->mVideoDataSrc_, path)
                    .arg(ok));
            weak->downloadTask_ = nullptr;
            if (result == FileDownloadHelper::DownloadResult::Gone) {
                weak->shitHintForException(kDownloadFailed());
                return;
            }
            // A transfer that broke on the way says nothing about the video:
            // it is offered again here rather than told as removed.
            if (!ok) {
                weak->shitHintForException(kLoadFailed());
                weak->noVideo_btnRetry_->show();
                return;
            }
            weak->noVideoWrapper_->setProgress(1);
            weak->noVideoWrapper_->setVisible(false);
            weak->mVideoFileSavedPath_ = path;
            weak->videoPlayWrapper_->initPlay(path);
            weak->playVideoFromFile();
        },
        FileDownloadHelper::md5InMediaFileName(name));
}

void ShortVideoPlayViewController::setupActionButtons()
{
    actionButtonsContainer_ = new QWidget(view());
    actionButtonsContainer_->setObjectName(QStringLiteral("shortVideoPlay.actions"));
    actionButtonsContainer_->resize(44, 104);
    btnSave_ = circleButton(QStringLiteral("shortVideoPlay.save"), QStringLiteral("⤓"), actionButtonsContainer_);
    btnForward_ = circleButton(QStringLiteral("shortVideoPlay.forward"), QStringLiteral("⇪"), actionButtonsContainer_);
    btnSave_->move(0, 0);
    btnForward_->move(0, 60);
    connect(btnSave_, &QPushButton::clicked, this, [this] { saveVideoToGallery(); });
    connect(btnForward_, &QPushButton::clicked, this, [this] { forwardVideo(); });
}

void ShortVideoPlayViewController::playVideoFromFile()
{
    player_layoutVideoView_->show();
    noVideoWrapper_->setVisible(false);
    videoPlayWrapper_->doPlay();
}

void ShortVideoPlayViewController::shitHintForException(const QString& text)
{
    noVideo_btnRetry_->hide();
    noVideoWrapper_->setVisible(true, false);
    noVideoWrapper_->setIcon(QStringLiteral("common_short_video_player_error_icon"));
    noVideoWrapper_->setText(text);
}

void ShortVideoPlayViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    hideNavigation();
}

void ShortVideoPlayViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    showNavigation();
}

void ShortVideoPlayViewController::viewDidDisappear(bool animated)
{
    CommonViewController::viewDidDisappear(animated);
    if (videoPlayWrapper_ && videoPlayWrapper_->isPlaying())
        videoPlayWrapper_->doPause();
    if (downloadTask_) {
        downloadTask_->abort();
        downloadTask_ = nullptr;
    }
}

void ShortVideoPlayViewController::btnCloseOnClick()
{
    if (videoPlayWrapper_->isPlaying())
        videoPlayWrapper_->doStop();
    if (navigationController())
        navigationController()->popViewController(true);
}

bool ShortVideoPlayViewController::videoFileReady() const
{
    if (mVideoFileSavedPath_.isEmpty()) {
        IMClientUi::current().showToastWarn(kNotLoaded());
        return false;
    }
    if (!QFileInfo::exists(mVideoFileSavedPath_)) {
        IMClientUi::current().showToastWarn(kNoFile());
        return false;
    }
    return true;
}

void ShortVideoPlayViewController::saveVideoToGallery()
{
    if (!videoFileReady())
        return;
    // The album's answer counts as the first prompt's too: only full access saves.
    if (media::photoAccess() != media::PhotoAccess::Full) {
        IMClientUi::current().showToastWarn(kNoPhotoAccess());
        return;
    }
    performSaveVideoToGallery(mVideoFileSavedPath_);
}

void ShortVideoPlayViewController::performSaveVideoToGallery(const QString& path)
{
    if (media::saveVideoToAlbum(path))
        IMClientUi::current().showToastInfo(kSaved());
    else
        IMClientUi::current().showToastError(kSaveFailed());
}

void ShortVideoPlayViewController::forwardVideo()
{
    if (!videoFileReady())
        return;
    TargetChooseRequest request;
    request.supportedTargetSource = 7; // recent chats, friends, groups
    request.extraObj = QVariantMap { { QStringLiteral("videoPath"), mVideoFileSavedPath_ },
        { QStringLiteral("videoDuration"), mVideoDurationTime_ } };
    request.requestCode = ForwardShortVideo;
    request.delegate = this;
    ViewControllerFactory::goTargetChooseViewController(navigationController(), request);
}

void ShortVideoPlayViewController::processTargetChooseComplete(
    const TargetPtr& target, const QVariant& extraObj, int requestCode)
{
    if (requestCode != ForwardShortVideo || !target || !extraObj.isValid())
        return;
    const QVariantMap extra = extraObj.toMap();
    const QString path = extra.value(QStringLiteral("videoPath")).toString();
    if (path.isEmpty()) {
        IMClientUi::current().showToastWarn(kBadPath());
        return;
    }
    Log::info(QStringLiteral("转发视频到: %1, chatType: %2").arg(target->targetName).arg(target->targetChatType));
    if (!forwardSender()) {
        Log::warn(kTag + QStringLiteral("没有可用的短视频发送，转发未进行"));
        return;
    }
    // "转发成功" only once the video has gone out.
    forwardSender()(target, path, extra.value(QStringLiteral("videoDuration")).toLongLong(), [](bool ok) {
        if (ok)
            IMClientUi::current().showToastInfo(kForwarded());
    });
}
