#pragma once
// The full-screen player of one short video of a chat: from a file on the
// device (kind 0), or from its download address (kind 2), downloaded into
// the short-video folder first with a percentage. Play and pause by tap, a
// seekable progress bar with two time labels, saving to the photo album and
// forwarding to another conversation. A download that failed on the way
// offers to try again in the panel ("shortVideoPlay.retry"); a video the
// server no longer holds does not. Main thread only.
#include "app/LanguageManager.h"
#include "os/Network.h"
#include "screens/CommonViewController.h"
#include "screens/UserChooseCompleteDelegate.h"

#include <QPointer>
#include <functional>
#include <memory>

class HWVideoProgress;
class NoVideoWrapper;
class QLabel;
class QPushButton;
class VideoPlayWrapper;

class ShortVideoPlayViewController : public CommonViewController, public UserChooseCompleteDelegate {
    Q_OBJECT
public:
    enum DataType : quint64 { LocalFile = 0, HttpUrl = 2 };
    static QString kNoSource()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_no_source"));
    }
    static QString kBadKind()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_bad_kind"));
    }
    static QString kDownloadFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_download_failed"));
    }
    static QString kLoadFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_load_failed"));
    }
    static QString kPlayFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_play_failed"));
    }
    static QString kNotLoaded()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_not_loaded"));
    }
    static QString kNoFile()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_no_file"));
    }
    static QString kNoPhotoAccess()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_no_photo_access"));
    }
    static QString kSaved() { return LanguageManager::sharedManager().localizedString(QStringLiteral("video_saved")); }
    static QString kSaveFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_save_failed"));
    }
    static QString kBadPath()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_bad_path"));
    }
    static QString kForwarded()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("video_forwarded"));
    }

    // Sends a short video file of that length to a chosen target; done hears
    // whether it went out. The chat screens install it.
    using ForwardSender = std::function<void(
        const TargetPtr& target, const QString& path, qint64 duration, std::function<void(bool ok)> done)>;
    static void setForwardSender(ForwardSender sender);

    ShortVideoPlayViewController(qint64 duration, quint64 videoDataType, const QString& videoDataSrc,
        const QString& savedDir, QObject* parent = nullptr);
    ~ShortVideoPlayViewController() override;
    // Lets the view-controller factory make this screen.
    static void install();

    QString videoFileSavedPath() const { return mVideoFileSavedPath_; }
    VideoPlayWrapper* videoPlayWrapper() const { return videoPlayWrapper_.get(); }
    NoVideoWrapper* noVideoWrapper() const { return noVideoWrapper_.get(); }
    bool isDownloading() const { return downloadTask_ != nullptr; }

    void saveVideoToGallery();
    void forwardVideo();
    void processTargetChooseComplete(const TargetPtr& target, const QVariant& extraObj, int requestCode) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initPlayUILogic();
    void startDownload();
    void setupActionButtons();
    void layoutViews();
    void playVideoFromFile();
    void shitHintForException(const QString& text);
    // The played file is there; else a warning toast says why not.
    bool videoFileReady() const;
    void performSaveVideoToGallery(const QString& path);
    void btnCloseOnClick();

    qint64 mVideoDurationTime_ = 0;
    quint64 mVideoDataType_ = 0;
    QString mVideoDataSrc_;
    QString mSavedDir_;
    QString mVideoFileSavedPath_;
    std::unique_ptr<VideoPlayWrapper> videoPlayWrapper_;
    std::unique_ptr<NoVideoWrapper> noVideoWrapper_;
    QPointer<net::Reply> downloadTask_;

    QWidget* player_layoutVideoView_ = nullptr;
    QLabel* player_viewVideo_ = nullptr;
    QPushButton* player_btnPlay_ = nullptr;
    HWVideoProgress* player_progressPlaying_ = nullptr;
    QLabel* player_lbCurrentVideoTime_ = nullptr;
    QLabel* player_lbTotalVideoTime_ = nullptr;
    QPushButton* player_btnClose_ = nullptr;
    QWidget* noVideo_layoutOfNoVideo_ = nullptr;
    QLabel* noVideo_viewIcon_ = nullptr;
    HWVideoProgress* noVideo_progressForDownload_ = nullptr;
    QLabel* noVideo_viewHint_ = nullptr;
    QPushButton* noVideo_btnRetry_ = nullptr;
    QWidget* actionButtonsContainer_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnForward_ = nullptr;
};
