#include "chat/chat_root/sendfile/BigFileViewerController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "chat/ChatIcons.h"
#include "chat/chat_root/sendfile/BigFilePdfViewController.h"
#include "chat/chat_root/sendfile/BigFilePreview.h"
#include "chat/chat_root/sendfile/ChatDocumentPicker.h"
#include "chat/chat_root/sendfile/file_icons_json.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/FileWork.h"
#include "im/files/BigFileDownloadManager.h"
#include "im/files/BigFileDownloadManagerDelegate.h"
#include "im/files/SafeFileName.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
struct FileIcons {
    QString unknown;
    QString bigSuffix;
    QHash<QString, QString> byExtension;
};

const FileIcons& icons()
{
    static const FileIcons table = [] {
        FileIcons t;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray(kFileIconsJson)).object();
        t.unknown = json.value(QLatin1String("unknown")).toString();
        t.bigSuffix = json.value(QLatin1String("bigSuffix")).toString();
        const QJsonObject map = json.value(QLatin1String("byExtension")).toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            t.byExtension.insert(it.key(), it.value().toString());
        return t;
    }();
    return table;
}

BigFileDownloadManager* g_manager = nullptr;

constexpr int kProgressRowHeight = 18;

// A received text file, read-only.
class BigFileTextViewController : public ViewController {
public:
    BigFileTextViewController(const QString& title, const QString& text)
        : text_(text)
    {
        setTitle(title);
    }

protected:
    void viewDidLoad() override
    {
        auto* layout = new QVBoxLayout(view());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new QPlainTextEdit(view());
        box->setObjectName(QStringLiteral("bigFile.text"));
        box->setReadOnly(true);
        box->setPlainText(text_);
        layout->addWidget(box);
    }

private:
    QString text_;
};
} // namespace

// Hears the download manager for the screen; the manager holds it weakly.
class BigFileViewerController::Listener : public BigFileDownloadManagerDelegate {
public:
    explicit Listener(BigFileViewerController* viewer)
        : viewer_(viewer)
    {
    }

    void onPreExecute(const QString& md5) override
    {
        if (!mine(md5, "onPreExecute"))
            return;
        viewer_->refreshUI_ext();
        viewer_->showDownloadPregress(true);
        viewer_->showHint(QString());
    }
    void onProgressUpdate(const QString& md5, float progress) override
    {
        if (!mine(md5, "onProgressUpdate"))
            return;
        viewer_->refreshUI_ext();
        viewer_->progress_->setValue(int(progress * 1000));
        viewer_->showLocalFileSize();
    }
    void onPostExecute_onException(const QString& md5, const QString&) override
    {
        if (!mine(md5, "onPostExecute_onException"))
            return;
        viewer_->refreshUI_ext();
        viewer_->showHint(LanguageManager::sharedManager().localizedString(QStringLiteral("file_download_stopped")));
    }
    void onPostExecute_onSucess(const QString& md5, const QString&) override
    {
        if (mine(md5, "onPostExecute_onSucess"))
            viewer_->refreshUI_ext();
    }
    void onCancel(const QString& md5) override
    {
        if (mine(md5, "onCancel"))
            viewer_->refreshUI_ext();
    }
    void onPause(const QString& md5) override
    {
        if (mine(md5, "onPause"))
            viewer_->refreshUI_ext();
    }

private:
    bool mine(const QString& md5, const char* callback) const
    {
        if (viewer_ && viewer_->manager().isCurrentFile(viewer_->fileMd5_)
            && md5.compare(viewer_->fileMd5_, Qt::CaseInsensitive) == 0)
            return true;
        Log::debug(
            QStringLiteral("[文件查看界面-观察者实现类中-非当前任务] %1被调用了！").arg(QLatin1String(callback)));
        return false;
    }

    QPointer<BigFileViewerController> viewer_;
};

QString BigFileViewerController::getFileIconByExtention(const QString& fileName, bool bigImage)
{
    const FileIcons& t = icons();
    const QString extension = QFileInfo(fileName).suffix().toLower();
    const QString name
        = fileName.isEmpty() || extension.isEmpty() ? t.unknown : t.byExtension.value(extension, t.unknown);
    return bigImage ? name + t.bigSuffix : name;
}

BigFileViewerController::ButtonLook BigFileViewerController::buttonLookFor(int fileStatus)
{
    switch (fileStatus) {
    case 0:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("file_open")), hostpalette::emerald38B,
            false };
    case 1:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("file_pause_download")),
            hostpalette::blue58B, true };
    case 2:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("file_continue_download")),
            hostpalette::red51, true };
    case 3:
        return { LanguageManager::sharedManager().localizedString(QStringLiteral("file_download")), hostpalette::red51,
            false };
    default:
        return {};
    }
}

BigFileViewerController::BigFileViewerController(const QString& fileName, const QString& fileDir,
    const QString& fileMd5, qint64 fileLength, bool canDownload, QObject* parent)
    : ViewController(parent)
    , fileName_(fileName)
    , fileDir_(fileDir)
    , fileMd5_(fileMd5)
    , fileLength_(fileLength < 0 ? 0 : fileLength)
    , canDownload_(canDownload)
    , listener_(std::make_shared<Listener>(this))
{
    Log::info(QStringLiteral("【文件查看界面】传进来的参数：fileName=%1 fileDir=%2, fileMd5=%3, fileLen=%4")
            .arg(fileName_, fileDir_, fileMd5_)
            .arg(fileLength_));
    setHidesBottomBarWhenPushed(true);
}

BigFileViewerController::~BigFileViewerController() = default;

void BigFileViewerController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("BigFileViewerController"), [](const ScreenArguments& args) {
        const QVariantList& v = args.values;
        return new BigFileViewerController(v.value(0).toString(), v.value(1).toString(), v.value(2).toString(),
            v.value(3).toLongLong(), v.value(4).toBool());
    });
}

void BigFileViewerController::setDownloadManager(BigFileDownloadManager* manager)
{
    g_manager = manager;
}

BigFileDownloadManager& BigFileViewerController::manager() const
{
    return g_manager ? *g_manager : BigFileDownloadManager::sharedInstance();
}

bool BigFileViewerController::isCurrentFile() const
{
    return manager().isCurrentFile(fileMd5_);
}

QString BigFileViewerController::getLocalFilePath() const
{
    // The name came with a peer's message: it stays a plain name in its folder.
    return SafeFileName::pathIn(fileDir_, fileName_);
}

qint64 BigFileViewerController::getLocalFileCurrentLength() const
{
    const QString path = getLocalFilePath();
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() ? info.size() : 0;
}

bool BigFileViewerController::isLocalFileCompelte() const
{
    const QString path = getLocalFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile() && QFileInfo(path).size() == fileLength_;
}

bool BigFileViewerController::checkInitParams()
{
    if (!fileName_.isEmpty() && !fileDir_.isEmpty() && fileLength_ > 0 && !getLocalFilePath().isEmpty())
        return true;
    BasicTool::showAlertError(
        LanguageManager::sharedManager().localizedString(QStringLiteral("file_invalid_info")), this);
    Log::warn(QStringLiteral("【文件查看界面】fileName=%1 fileDir=%2, fileMd5=%3, fileLen=%4")
            .arg(fileName_, fileDir_, fileMd5_)
            .arg(fileLength_));
    return false;
}

bool BigFileViewerController::isProgressShown() const
{
    return progressRow_ && progressRow_->maximumHeight() > 0;
}

void BigFileViewerController::viewDidLoad()
{
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("file_info_title")));
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, hostpalette::white);
    root->setPalette(palette);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(30, 60, 30, 30);
    layout->setSpacing(14);

    icon_ = new QLabel(root);
    icon_->setObjectName(QStringLiteral("bigFile.icon"));
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setPixmap(QPixmap::fromImage(ChatIcons::image(getFileIconByExtention(fileName_, true), QSize(90, 90))));
    layout->addWidget(icon_);

    nameLabel_ = new QLabel(fileName_, root);
    nameLabel_->setObjectName(QStringLiteral("bigFile.name"));
    nameLabel_->setTextFormat(Qt::PlainText);
    nameLabel_->setAlignment(Qt::AlignCenter);
    nameLabel_->setWordWrap(true);
    QFont nameFont = nameLabel_->font();
    nameFont.setPixelSize(17);
    nameLabel_->setFont(nameFont);
    layout->addWidget(nameLabel_);

    sizeLabel_ = new QLabel(root);
    sizeLabel_->setObjectName(QStringLiteral("bigFile.size"));
    sizeLabel_->setAlignment(Qt::AlignCenter);
    sizeLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey61; font-size: 13px;")));
    layout->addWidget(sizeLabel_);

    progressRow_ = new QWidget(root);
    auto* row = new QVBoxLayout(progressRow_);
    row->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar(progressRow_);
    progress_->setObjectName(QStringLiteral("bigFile.progress"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    row->addWidget(progress_);
    layout->addWidget(progressRow_);

    layout->addStretch(1);
    button_ = new QPushButton(root);
    button_->setObjectName(QStringLiteral("bigFile.action"));
    button_->setFixedHeight(44);
    BasicTool::setClearGlassBgnConfig(button_);
    connect(button_, &QPushButton::clicked, this, [this] { fireButtonClick(); });
    layout->addWidget(button_);

    hint_ = new QLabel(root);
    hint_->setObjectName(QStringLiteral("bigFile.hint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @red51; font-size: 13px;")));
    layout->addWidget(hint_);

    showDownloadPregress(false);
    showHint(QString());
    initFileStatusForUI();
}

void BigFileViewerController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    manager().setDelegate(listener_);
}

void BigFileViewerController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (!checkInitParams())
        doBack();
}

void BigFileViewerController::viewDidDisappear(bool animated)
{
    manager().setDelegate({});
    ViewController::viewDidDisappear(animated);
}

void BigFileViewerController::initFileStatusForUI()
{
    if (!canDownload_ || isLocalFileCompelte()) {
        refreshUI(0);
        return;
    }
    Log::info(QStringLiteral("【文件查看界面-initFileStatusForUI】%1 未下载完成。。。").arg(getLocalFilePath()));
    if (isCurrentFile()) {
        refreshUI(manager().getFileStatus());
        if (!manager().isDownloading() && !manager().isPause())
            return;
    } else {
        refreshUI(3);
        if (getLocalFileCurrentLength() < 1)
            return;
    }
    showDownloadPregress(true);
}

void BigFileViewerController::showDownloadPregress(bool show)
{
    progressRow_->setFixedHeight(show ? kProgressRowHeight : 0);
    progressRow_->setVisible(show);
    if (!show)
        return;
    const qint64 local = getLocalFileCurrentLength();
    const double fraction = fileLength_ <= 0 || local >= fileLength_ ? 1.0 : double(local) / double(fileLength_);
    progress_->setValue(int(fraction * 1000));
}

void BigFileViewerController::showLocalFileSize()
{
    const qint64 local = getLocalFileCurrentLength();
    if (local < 1 || local == fileLength_)
        sizeLabel_->setText(FileTool::getConvenientFileSize(fileLength_));
    else
        sizeLabel_->setText(QStringLiteral("%1/%2").arg(
            FileTool::getConvenientFileSize(local), FileTool::getConvenientFileSize(fileLength_)));
}

void BigFileViewerController::showHint(const QString& text)
{
    hint_->setHidden(text.trimmed().isEmpty());
    hint_->setText(text);
}

void BigFileViewerController::refreshUI(int fileStatus)
{
    const ButtonLook look = buttonLookFor(fileStatus);
    if (!look.title.isEmpty()) {
        button_->setText(look.title);
        button_->setStyleSheet(
            hostpalette::sheet(QStringLiteral("QPushButton { background: %1; color: @white; border: none; "
                                              "border-radius: 6px; font-size: 16px; }"))
                .arg(look.colour.name()));
        showDownloadPregress(look.progressShown);
    }
    showLocalFileSize();
}

void BigFileViewerController::refreshUI_ext()
{
    if (isCurrentFile())
        refreshUI(manager().getFileStatus());
}

void BigFileViewerController::fireButtonClick()
{
    if (!canDownload_) {
        doOpen();
        return;
    }
    if (isCurrentFile()) {
        if (isLocalFileCompelte()) {
            doOpen();
            return;
        }
        switch (manager().getFileStatus()) {
        case 0:
            doOpen();
            break;
        case 1:
            doPause();
            break;
        case 2:
        case 3:
            doDownload();
            break;
        default:
            break;
        }
        refreshUI(manager().getFileStatus());
        return;
    }
    if (isLocalFileCompelte())
        doOpen();
    else
        doDownload();
}

void BigFileViewerController::doDownload()
{
    BigFileDownloadManager& bfdm = manager();
    Log::info(QStringLiteral("【文件查看界面】[doDownload] bfdm=%1, bfdm.fileStatus=%2")
            .arg(bfdm.getFileName())
            .arg(bfdm.getFileStatus()));
    bfdm.printDebug();
    if (!bfdm.isCurrentFile(fileMd5_) && bfdm.getFileStatus() == 1) {
        QPointer<BigFileViewerController> weak(this);
        BasicTool::areYouSureAlert(
            LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")),
            LanguageManager::sharedManager()
                .localizedString(QStringLiteral("file_stop_background_download"))
                .arg(bfdm.getFileName()),
            BasicTool::localizedString(QStringLiteral("general_ok")),
            BasicTool::localizedString(QStringLiteral("general_cancel")), this,
            [weak] {
                if (weak)
                    weak->manager().cancelTask(true);
            },
            {}, AlertAction::Style::Destructive);
        return;
    }
    doDownloadImpl();
}

void BigFileViewerController::doDownloadImpl()
{
    if (!checkInitParams())
        return;
    const qint64 offset = std::max<qint64>(0, getLocalFileCurrentLength());
    if (offset > fileLength_) {
        showHint(LanguageManager::sharedManager().localizedString(QStringLiteral("file_bad_size")));
        Log::error(QStringLiteral("【文件查看界面】文下载无法完成，原因是：currentLength=%1 > fileLength=%2")
                .arg(offset)
                .arg(fileLength_));
        return;
    }
    manager().startTask(fileMd5_, offset, fileDir_, SafeFileName::baseName(fileName_), fileLength_);
}

void BigFileViewerController::doPause()
{
    manager().pauseTask();
    refreshUI(manager().getFileStatus());
}

void BigFileViewerController::doOpen()
{
    previewFile(getLocalFilePath());
}

void BigFileViewerController::doBack()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void BigFileViewerController::previewFile(const QString& path)
{
    if (path.isEmpty())
        return;
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showGlobalHUD(true);
    QPointer<BigFileViewerController> weak(this);
    struct Preview {
        BigFilePreview::Kind kind = BigFilePreview::Kind::None;
        QString text;
    };
    // The file's content is read in the background, for its kind and its text.
    FileWork::run(
        [path] {
            Preview preview { BigFilePreview::kindOf(path), {} };
            if (preview.kind == BigFilePreview::Kind::Text)
                preview.text = BigFilePreview::readText(path);
            return preview;
        },
        [weak, path](const Preview& preview) {
            // Hidden once the preview is up (or the alert says there is none).
            const auto hideHud = qScopeGuard([] {
                if (AppDelegate* app = AppDelegate::sharedInstance())
                    app->showGlobalHUD(false);
            });
            if (!weak)
                return;
            // Only the app's own viewers show a received file; nothing is run
            // and nothing goes to the desktop's openers.
            switch (preview.kind) {
            case BigFilePreview::Kind::Image: {
                auto* viewer = PhotoBrowserViewController::withURL(QUrl::fromLocalFile(path));
                viewer->setObjectName(QStringLiteral("bigFile.imagePreview"));
                weak->presentViewController(viewer, true);
                return;
            }
            case BigFilePreview::Kind::Text:
                if (NavigationController* nav = weak->navigationController()) {
                    auto* text = new BigFileTextViewController(weak->fileName_, preview.text);
                    text->setObjectName(QStringLiteral("bigFile.textPreview"));
                    nav->pushViewController(text, true);
                    return;
                }
                break;
            case BigFilePreview::Kind::Pdf:
                if (NavigationController* nav = weak->navigationController()) {
                    nav->pushViewController(new BigFilePdfViewController(weak->fileName_, path), true);
                    return;
                }
                break;
            case BigFilePreview::Kind::None:
                break;
            }
            // No viewer of its kind: the user may still keep a copy somewhere.
            BasicTool::areYouSureAlert(LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")),
                LanguageManager::sharedManager().localizedString(QStringLiteral("file_no_app")),
                LanguageManager::sharedManager().localizedString(QStringLiteral("file_save_as")),
                LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")), weak,
                [weak, path] {
                    if (weak)
                        weak->saveFileAs(path);
                },
                {});
        });
}

void BigFileViewerController::saveFileAs(const QString& path)
{
    QPointer<BigFileViewerController> weak(this);
    ChatDocumentPicker::pickFolder(this, [weak, path](const std::optional<QString>& folder) {
        if (!weak || !folder)
            return;
        FileWork::run([path, folder = *folder] { return BigFilePreview::saveCopy(path, folder); },
            [weak, path, folder = *folder](const QString& copy) {
                if (!weak)
                    return;
                if (copy.isEmpty()) {
                    Log::error(QStringLiteral("【文件查看界面】另存到 %1 失败：%2").arg(folder, path));
                    BasicTool::showAlertWarn(
                        LanguageManager::sharedManager().localizedString(QStringLiteral("file_save_as_failed")), weak);
                    return;
                }
                BasicTool::showAlertInfo(LanguageManager::sharedManager()
                                             .localizedString(QStringLiteral("file_saved_as"))
                                             .arg(QDir::toNativeSeparators(copy)),
                    weak);
            });
    });
}
