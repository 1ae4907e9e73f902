#pragma once
// The update row of the mine home: asks the host for the installed and the
// newest version, shows the answer in a dialog, downloads the installer
// package into the temporary folder behind a progress dialog, checks its size
// and its SHA-256 against what the host announced (without one, that it came
// over https from the update server), and hands a checked file to the host
// for installation. The app never opens or runs the package. Owned
// by the home page; going with it cancels a running download without touching
// any state (a partly written file stays). Main thread only. Dialog parts are
// named "update.<part>".
#include "mine/UpdateCheck.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

class QFile;
class QLabel;
class QPushButton;
class QVariantAnimation;
class QWidget;

namespace net {
class AccessManager;
class Reply;
}

namespace mine {

class UpdateFlow : public QObject {
public:
    explicit UpdateFlow(QWidget* page);
    ~UpdateFlow() override;

    QCoro::Task<void> checkForUpdate();
    void startUpdateDownload(qint64 fileSize, const QString& url, const QString& versionCode, const QString& sha256);
    void cancelDownload();
    QCoro::Task<void> installDownloadedFile();

    bool isDownloading() const { return isDownloading_; }
    double downloadProgress() const { return downloadProgress_; }
    QString downloadStatus() const { return downloadStatus_; }
    bool downloadComplete() const { return downloadComplete_; }
    std::optional<QString> downloadedFilePath() const { return downloadedFilePath_; }
    bool isDialogShowing() const { return isDialogShowing_; }

private:
    QCoro::Task<void> showAlert(QString title, QString content);
    QCoro::Task<void> showAlreadyLatestDialog(UpdateCheck check);
    QCoro::Task<void> showUpdateDialog(UpdateCheck check);
    QCoro::Task<void> showDownloadProgressDialog(qint64 fileSize);
    void refreshDownloadDialog();
    void startRealDownload(qint64 fileSize, const QString& url, const QString& versionCode);
    void onProgress(qint64 received, qint64 total, qint64 fileSize);
    void onFinished(qint64 fileSize);
    void onQuiet();
    void updateDownloadState(const std::function<void()>& change);
    void dropRequest();
    void showToast(const QString& message);
    QString text(const char* key) const;
    // The configured address of the update server's version file.
    static QUrl updateAddress();

    QPointer<QWidget> page_;
    shell::EngineRef engine_;
    // Made at the first download.
    net::AccessManager* network_ = nullptr;

    bool isDownloading_ = false;
    double downloadProgress_ = 0;
    QString downloadStatus_;
    bool downloadComplete_ = false;
    QString updateUrl_;
    QString updateVersionCode_;
    qint64 updateFileSize_ = 0;
    QString expectedSha256_;
    QPointer<net::Reply> cancelToken_;
    // The receive time-out: restarted whenever the request shows life, it
    // ends a request that has gone quiet for that long.
    Timer receiveTimeout_;
    bool timedOut_ = false;
    QFile* target_ = nullptr;
    std::optional<QString> downloadedFilePath_;
    bool isDialogShowing_ = false;

    // The open progress dialog's parts, redrawn on every state change.
    QPointer<QWidget> dialog_;
    QLabel* dialogStatus_ = nullptr;
    QWidget* dialogBar_ = nullptr;
    QPointer<QVariantAnimation> barMove_; // owned by the bar
    QPushButton* dialogButton_ = nullptr;
};

} // namespace mine
