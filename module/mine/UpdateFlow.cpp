#include "mine/UpdateFlow.h"

#include "api/HostCall.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "mine/MineCalls.h"
#include "mine/MineLook.h"
#include "mine/MineText.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Network.h"
#include "os/Paths.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace mine {
namespace {

// A download that receives nothing for this long fails. On the process's
// clock, so that it runs in virtual time under test.
constexpr qint64 kReceiveTimeoutMs = 600 * 1000;
constexpr int kBarWidth = int(390 * 0.8);
constexpr int kBarMoveMs = 300;

QLabel* dialogLabel(
    const QString& name, const QString& value, int size, bool bold = false, const QColor& colour = palette::text)
{
    return mineLabel(name, value, size, colour, bold, Qt::AlignCenter, true);
}

QWidget* card(const QString& name, QVBoxLayout** column)
{
    QWidget* c = roundedBox(name, palette::css(palette::white), 14);
    *column = new QVBoxLayout(c);
    (*column)->setContentsMargins(20, 20, 20, 16);
    (*column)->setSpacing(10);
    return c;
}

QPushButton* button(
    const QString& name, const QString& title, const QString& fill, QWidget* closes, const QVariant& result)
{
    auto* b = new QPushButton(title);
    b->setObjectName(name);
    b->setFixedHeight(44);
    b->setStyleSheet(palette::sheet(
        QStringLiteral("background: %1; color: @white; border: none; border-radius: 10px; font-weight: bold;"))
            .arg(fill));
    QObject::connect(b, &QPushButton::clicked, closes, [closes, result] { kit::CustomPop::pop(closes, result); });
    return b;
}

// The installed and the newest version side by side.
QWidget* versionsBox(const QString& installedTitle, const QString& installed, const QString& newestTitle,
    const QString& newest, bool arrow)
{
    QWidget* box = roundedBox(QStringLiteral("update.versions"), palette::css(palette::grey97), 10);
    auto* row = new QHBoxLayout(box);
    const auto side = [](const QString& title, const QString& value, const QString& name) {
        auto* column = new QVBoxLayout;
        column->addWidget(dialogLabel({}, title, 12, false, palette::grey53));
        column->addWidget(dialogLabel(name, value, 15, true));
        return column;
    };
    row->addLayout(side(installedTitle, installed, QStringLiteral("update.installed")));
    if (arrow)
        row->addWidget(dialogLabel({}, QStringLiteral("→"), 18, true, palette::blue62));
    row->addLayout(side(newestTitle, newest, QStringLiteral("update.newest")));
    return box;
}

} // namespace

UpdateFlow::UpdateFlow(QWidget* page)
    : QObject(page)
    , page_(page)
    , engine_(shell::EngineRef::of(page))
    , receiveTimeout_([this] { onQuiet(); })
{
}

UpdateFlow::~UpdateFlow()
{
    // The screen is going: stop the request and leave every field as it is.
    if (cancelToken_) {
        Log::info(QStringLiteral("页面退出，取消下载"));
        dropRequest();
        // A part-downloaded package can never be finished: it does not stay in the temporary folder.
        if (target_)
            QFile::remove(target_->fileName());
    }
    dialog_ = nullptr;
    isDialogShowing_ = false;
}

QUrl UpdateFlow::updateAddress()
{
    return QUrl(Config::instance().string(QStringLiteral("update.versionUrl")));
}

QString UpdateFlow::text(const char* key) const
{
    return mineText(page_, QLatin1String(key));
}

void UpdateFlow::showToast(const QString& message)
{
    finance::showSnack(page_, message, 2000);
}

QCoro::Task<void> UpdateFlow::showAlert(QString title, QString content)
{
    QVBoxLayout* column = nullptr;
    QWidget* alert = card(QStringLiteral("update.alert"), &column);
    column->addWidget(dialogLabel(QStringLiteral("update.title"), title, 17, true));
    column->addWidget(dialogLabel(QStringLiteral("update.message"), content, 14, false, palette::grey33));
    column->addWidget(
        button(QStringLiteral("update.confirm"), text("update.confirm"), palette::css(palette::blue62), alert, true));
    co_await kit::presentOverlay(kit::CustomPop::rootNavigator(page_), alert, false, 0, true);
}

QCoro::Task<void> UpdateFlow::checkForUpdate()
{
    if (!page_)
        co_return;
    QPointer<UpdateFlow> self(this);
    const shell::AppStrings s = shell::S(page_);
    QVBoxLayout* column = nullptr;
    QWidget* checking = card(QStringLiteral("update.checking"), &column);
    column->addWidget(dialogLabel(QStringLiteral("update.title"), s.checkingUpdate(), 16, true));
    auto* spinner = new finance::Spinner(22, palette::blue62);
    spinner->setObjectName(QStringLiteral("update.spinner"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(dialogLabel({}, s.checkingUpdate(), 13, false, palette::grey53));
    kit::presentOverlay(kit::CustomPop::rootNavigator(page_), checking, false, 0, false);

    const veneer::MethodResponse reply = co_await callMine(engine_, QStringLiteral("checkForUpdate"));
    if (!self || !page_)
        co_return;
    if (shell::Navigator* root = kit::CustomPop::rootNavigator(page_))
        root->pop();

    const QString checkFailed = s.checkUpdateFailed();
    const QString failedTitle = text("home.checkUpdate");
    if (!reply.isSuccess()) {
        // A host error shows its own message; anything else the default text.
        const QString message = reply.isError() && !reply.message.isEmpty() ? reply.message : checkFailed;
        co_await showAlert(failedTitle, message);
        co_return;
    }
    if (reply.value.isNull() || !reply.value.isValid() || reply.value.typeId() != QMetaType::QVariantMap) {
        co_await showAlert(failedTitle, checkFailed);
        co_return;
    }
    const UpdateCheck check = UpdateCheck::read(reply.value.toMap());
    switch (check.outcome) {
    case UpdateCheck::Outcome::notImplemented: {
        co_await showAlert(s.checkUpdate(), s.checkUpdateNotImplemented());
        break;
    }
    case UpdateCheck::Outcome::failed: {
        co_await showAlert(failedTitle, check.message.isEmpty() ? checkFailed : check.message);
        break;
    }
    case UpdateCheck::Outcome::alreadyLatest: {
        co_await showAlreadyLatestDialog(check);
        break;
    }
    case UpdateCheck::Outcome::needUpdate: {
        co_await showUpdateDialog(check);
        break;
    }
    }
}

QCoro::Task<void> UpdateFlow::showAlreadyLatestDialog(UpdateCheck check)
{
    const shell::AppStrings s = shell::S(page_);
    QVBoxLayout* column = nullptr;
    QWidget* dialog = card(QStringLiteral("update.latest"), &column);
    column->addWidget(dialogLabel({}, QStringLiteral("✓"), 26, true, palette::green45));
    column->addWidget(dialogLabel(QStringLiteral("update.title"), s.alreadyLatest(), 17, true));
    column->addWidget(
        versionsBox(s.currentVersion(), check.installedLabel(), s.latestVersion(), check.newestLabel(), false));
    column->addWidget(
        button(QStringLiteral("update.confirm"), text("update.confirm"), palette::css(palette::blue62), dialog, true));
    co_await kit::presentOverlay(kit::CustomPop::rootNavigator(page_), dialog, false, 0, false);
}

QCoro::Task<void> UpdateFlow::showUpdateDialog(UpdateCheck check)
{
    QPointer<UpdateFlow> self(this);
    const shell::AppStrings s = shell::S(page_);
    QVBoxLayout* column = nullptr;
    QWidget* dialog = card(QStringLiteral("update.available"), &column);
    column->addWidget(dialogLabel({}, QStringLiteral("⇧"), 26, true, palette::blue62));
    column->addWidget(dialogLabel(QStringLiteral("update.title"), s.newVersionAvailable(), 17, true));
    column->addWidget(
        versionsBox(s.currentVersion(), check.installedLabel(), s.latestVersion(), check.newestLabel(), true));
    if (!check.description.isEmpty()) {
        QLabel* description
            = dialogLabel(QStringLiteral("update.description"), check.description, 13, false, palette::grey33);
        description->setAlignment(Qt::AlignLeft);
        description->setStyleSheet(description->styleSheet()
            + palette::sheet(QStringLiteral(" background: @grey97; border-radius: 8px; padding: 8px;")));
        column->addWidget(description);
    }
    column->addWidget(button(
        QStringLiteral("update.now"), s.updateNow(), palette::css(palette::blue62), dialog, QStringLiteral("update")));
    auto* later = new QPushButton(s.ignoreUpdate());
    later->setObjectName(QStringLiteral("update.later"));
    later->setFlat(true);
    QObject::connect(later, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, false); });
    column->addWidget(later);
    const QVariant choice = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(page_), dialog, false, 0, false);
    if (!self || choice.toString() != QLatin1String("update") || check.updateUrl.isEmpty())
        co_return;
    startUpdateDownload(check.fileSize, check.updateUrl, QString::number(check.serverCode), check.sha256);
}

void UpdateFlow::startUpdateDownload(
    qint64 fileSize, const QString& url, const QString& versionCode, const QString& sha256)
{
    if (isDownloading_) {
        showDownloadProgressDialog(updateFileSize_ > 0 ? updateFileSize_ : fileSize);
        return;
    }
    updateDownloadState([&] {
        isDownloading_ = true;
        downloadProgress_ = 0;
        downloadStatus_ = shell::S(page_).preparingDownload();
        downloadComplete_ = false;
        updateUrl_ = url;
        updateVersionCode_ = versionCode;
        updateFileSize_ = fileSize;
        expectedSha256_ = sha256;
        downloadedFilePath_.reset();
    });
    showDownloadProgressDialog(fileSize);
    startRealDownload(fileSize, url, versionCode);
}

QCoro::Task<void> UpdateFlow::showDownloadProgressDialog(qint64 fileSize)
{
    if (isDialogShowing_ || !page_)
        co_return;
    QPointer<UpdateFlow> self(this);
    isDialogShowing_ = true;
    const shell::AppStrings s = shell::S(page_);
    QVBoxLayout* column = nullptr;
    QWidget* dialog = card(QStringLiteral("update.progress"), &column);
    column->addWidget(dialogLabel({}, QStringLiteral("⇩"), 24, true, palette::blue62));
    column->addWidget(dialogLabel(QStringLiteral("update.title"), s.downloading(), 17, true));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(dialogLabel({}, QStringLiteral("▤ ") + s.updatePackage(), 13, false, palette::grey33));
    sizeRow->addWidget(dialogLabel(QStringLiteral("update.size"), UpdateCheck::formatFileSize(fileSize), 13, true));
    column->addLayout(sizeRow);
    dialogStatus_ = dialogLabel(QStringLiteral("update.status"), {}, 13, false, palette::grey33);
    column->addWidget(dialogStatus_);
    auto* track = new QWidget;
    track->setObjectName(QStringLiteral("update.track"));
    track->setFixedHeight(8);
    track->setAttribute(Qt::WA_StyledBackground);
    track->setStyleSheet(
        palette::sheet(QStringLiteral("QWidget#update\\.track { background: @coolGrey92; border-radius: 4px; }")));
    dialogBar_ = new QWidget(track);
    dialogBar_->setObjectName(QStringLiteral("update.bar"));
    dialogBar_->setAttribute(Qt::WA_StyledBackground);
    dialogBar_->setStyleSheet(
        palette::sheet(QStringLiteral("QWidget#update\\.bar { background: @blue62; border-radius: 4px; }")));
    column->addWidget(track);
    dialogButton_ = new QPushButton;
    dialogButton_->setObjectName(QStringLiteral("update.action"));
    dialogButton_->setFixedHeight(44);
    QObject::connect(dialogButton_, &QPushButton::clicked, dialog, [this, dialog] {
        kit::CustomPop::pop(dialog, downloadComplete_ ? QStringLiteral("install") : QStringLiteral("cancel"));
    });
    column->addWidget(dialogButton_);
    dialog_ = dialog;
    barMove_ = nullptr;
    refreshDownloadDialog();
    const QVariant choice = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(page_), dialog, false, 0, false);
    if (!self)
        co_return;
    dialog_ = nullptr;
    isDialogShowing_ = false;
    if (choice.toString() == QLatin1String("install"))
        installDownloadedFile();
    else if (choice.toString() == QLatin1String("cancel"))
        cancelDownload();
}

void UpdateFlow::refreshDownloadDialog()
{
    if (!dialog_)
        return;
    const shell::AppStrings s = shell::S(page_);
    dialogStatus_->setText(downloadStatus_);
    // 80% of the screen width, or the track's own width when that is narrower.
    const int track = dialogBar_->parentWidget()->width();
    const int full = track > 0 ? std::min(kBarWidth, track) : kBarWidth;
    // The bar moves to the new progress over a short while rather than jumping.
    const int target = int(full * std::clamp(downloadProgress_, 0.0, 1.0));
    if (!barMove_) {
        barMove_ = new QVariantAnimation(dialogBar_);
        barMove_->setDuration(kBarMoveMs);
        QObject::connect(barMove_, &QVariantAnimation::valueChanged, dialogBar_,
            [bar = dialogBar_](const QVariant& width) { bar->setGeometry(0, 0, width.toInt(), 8); });
    }
    if (barMove_->endValue().toInt() != target || barMove_->state() != QAbstractAnimation::Running) {
        barMove_->stop();
        barMove_->setStartValue(dialogBar_->width());
        barMove_->setEndValue(target);
        barMove_->start();
    }
    dialogButton_->setText(downloadComplete_ ? s.installNow() : s.cancelDownload());
    dialogButton_->setStyleSheet(palette::sheet(
        QStringLiteral("background: %1; color: @white; border: none; border-radius: 10px; font-weight: bold;"))
            .arg(downloadComplete_ ? palette::css(palette::green45) : palette::css(palette::danger)));
}

void UpdateFlow::updateDownloadState(const std::function<void()>& change)
{
    if (!page_)
        return;
    change();
    refreshDownloadDialog();
}

void UpdateFlow::startRealDownload(qint64 fileSize, const QString& url, const QString& versionCode)
{
    // A file another download made in the same
    // millisecond is never opened over; the next millisecond's name is taken.
    qint64 stamp = Clock::current().nowMs();
    const auto pathAt = [&](qint64 ms) {
        return Paths::temporary() + QStringLiteral("/update_") + versionCode + QLatin1Char('_') + QString::number(ms)
            + QStringLiteral(".apk");
    };
    target_ = new QFile(pathAt(stamp), this);
    const shell::AppStrings s = shell::S(page_);
    updateDownloadState([&] {
        downloadStatus_ = s.preparingDownload();
        downloadProgress_ = 0;
    });
    bool opened = target_->open(QIODevice::WriteOnly | QIODevice::NewOnly);
    for (int tries = 0; !opened && target_->exists() && tries < 100; ++tries) {
        target_->setFileName(pathAt(++stamp));
        opened = target_->open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!opened) {
        updateDownloadState([&] {
            downloadStatus_ = s.downloadFailed() + QStringLiteral(": ") + target_->errorString();
            isDownloading_ = false;
        });
        delete target_;
        target_ = nullptr;
        return;
    }
    updateDownloadState([&] { downloadStatus_ = s.connectingServer(); });
    net::Request request { QUrl(url) };
    request.setHeader(net::Header::UserAgent, QStringLiteral("Tolvana-Veneer-Update"));
    if (!network_)
        network_ = new net::AccessManager(this);
    net::Reply* reply = network_->get(request);
    cancelToken_ = reply;
    // The time-out runs from the request's start and anew whenever it shows life.
    timedOut_ = false;
    const auto heard = [this] { receiveTimeout_.start(kReceiveTimeoutMs, false); };
    heard();
    connect(reply, &net::Reply::metaDataChanged, this, heard);
    connect(reply, &net::Reply::readyRead, this, [this, reply, heard] {
        heard();
        // Written through at once: the file holds what has come.
        if (target_) {
            target_->write(reply->readAll());
            target_->flush();
        }
    });
    connect(reply, &net::Reply::downloadProgress, this, [this, fileSize, heard](qint64 received, qint64 total) {
        heard();
        onProgress(received, total, fileSize);
    });
    connect(reply, &net::Reply::finished, this, [this, fileSize] { onFinished(fileSize); });
}

void UpdateFlow::onProgress(qint64 received, qint64 total, qint64 fileSize)
{
    std::optional<double> fraction;
    if (total >= 1)
        fraction = double(received) / double(total);
    else if (fileSize >= 1)
        fraction = double(received) / double(fileSize);
    const shell::AppStrings s = shell::S(page_);
    updateDownloadState([&] {
        if (fraction) {
            downloadProgress_ = *fraction;
            downloadStatus_
                = s.downloading() + QLatin1Char(' ') + QString::number(*fraction * 100, 'f', 1) + QLatin1Char('%');
        } else {
            downloadProgress_ = 0;
            downloadStatus_ = s.downloading() + QLatin1Char(' ') + UpdateCheck::formatFileSize(received);
        }
    });
}

void UpdateFlow::onQuiet()
{
    // Ends as any failed transfer does (finished() follows), told apart by
    // its own message.
    if (net::Reply* reply = cancelToken_; reply && reply->isRunning()) {
        timedOut_ = true;
        reply->abort();
    }
}

void UpdateFlow::onFinished(qint64 fileSize)
{
    receiveTimeout_.stop();
    net::Reply* reply = cancelToken_;
    cancelToken_ = nullptr;
    if (!reply || !target_)
        return;
    reply->deleteLater();
    // An aborted reply (the time-out) is closed and has nothing left to read.
    if (reply->error() == net::Reply::NoError)
        target_->write(reply->readAll());
    target_->close();
    const QString path = target_->fileName();
    const shell::AppStrings s = shell::S(page_);
    const auto fail = [&](const QString& status) {
        QFile::remove(path);
        updateDownloadState([&] {
            downloadStatus_ = status;
            downloadComplete_ = false;
            isDownloading_ = false;
        });
    };
    if (reply->error() != net::Reply::NoError) {
        const QString why = timedOut_        ? text("update.timedOut")
            : reply->errorString().isEmpty() ? text("update.networkError")
                                             : reply->errorString();
        fail(s.downloadFailed() + QStringLiteral(": ") + why);
        return;
    }
    const qint64 length = QFileInfo(path).size();
    downloadedFilePath_ = path;
    if (fileSize > 0 && double(fileSize) * 0.9 > double(length)) {
        fail(s.downloadIncompleteRetry());
        return;
    }
    // A package with an announced checksum is offered only when it matches
    // it; one without, only when it came whole over https from the update
    // server itself.
    if (!expectedSha256_.isEmpty()) {
        QFile file(path);
        QString digest;
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&file);
            digest = QString::fromLatin1(hash.result().toHex());
        }
        if (digest != expectedSha256_) {
            Log::warn(QStringLiteral("更新包校验失败: SHA-256 mismatch"));
            fail(s.downloadFailed() + QStringLiteral(": ") + text("update.digestMismatch"));
            return;
        }
    } else if (!UpdateCheck::trustedWithoutDigest(QUrl(updateUrl_), reply->url(), updateAddress())) {
        Log::warn(QStringLiteral("更新包无法确认: no checksum and not over https from the update server"));
        fail(s.downloadFailed() + QStringLiteral(": ") + text("update.unverifiable"));
        return;
    }
    updateDownloadState([&] {
        downloadProgress_ = 1;
        downloadStatus_ = s.downloadReadyToInstall();
        downloadComplete_ = true;
        isDownloading_ = false;
    });
}

void UpdateFlow::dropRequest()
{
    receiveTimeout_.stop();
    if (net::Reply* reply = cancelToken_) {
        cancelToken_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (target_)
        target_->close();
}

void UpdateFlow::cancelDownload()
{
    if (cancelToken_) {
        Log::info(QStringLiteral("用户取消下载"));
        dropRequest();
        if (target_)
            QFile::remove(target_->fileName());
    }
    if (downloadedFilePath_) {
        QFile::remove(*downloadedFilePath_);
        downloadedFilePath_.reset();
    }
    const shell::AppStrings s = shell::S(page_);
    updateDownloadState([&] {
        isDownloading_ = false;
        downloadProgress_ = 0;
        downloadStatus_ = s.downloadCancelled();
    });
}

QCoro::Task<void> UpdateFlow::installDownloadedFile()
{
    QPointer<UpdateFlow> self(this);
    showToast(shell::S(page_).installing());
    if (!(downloadComplete_ && downloadedFilePath_ && QFile::exists(*downloadedFilePath_)) && expectedSha256_.isEmpty()
        && !UpdateCheck::trustedWithoutDigest(QUrl(updateUrl_), QUrl(updateUrl_), updateAddress())) {
        // Without a checksum the host could verify a package only by where it
        // comes from: nothing from elsewhere than the update server over https
        // is handed over.
        Log::warn(QStringLiteral("安装更新失败: no checksum and not over https from the update server"));
        showToast(shell::S(page_).installFailedRetry());
        co_return;
    }
    const veneer::MethodResponse reply = co_await [&] {
        if (downloadComplete_ && downloadedFilePath_ && QFile::exists(*downloadedFilePath_))
            return callMine(engine_, QStringLiteral("installDownloadedApk"),
                QVariantMap { { QStringLiteral("filePath"), *downloadedFilePath_ } });
        // The host fetches the package itself: it gets the checksum the
        // package must match, as the app's own download is held to it.
        return callMine(engine_, QStringLiteral("doAppUpdate"),
            QVariantMap { { QStringLiteral("url"), updateUrl_ }, { QStringLiteral("versionCode"), updateVersionCode_ },
                { QStringLiteral("fileSize"), updateFileSize_ }, { QStringLiteral("sha256"), expectedSha256_ } });
    }();
    if (reply.isSuccess() || !self)
        co_return;
    Log::warn(QStringLiteral("安装更新失败: ") + shellapi::describeFailure(reply));
    self->showToast(shell::S(self->page_).installFailedRetry());
}

} // namespace mine
