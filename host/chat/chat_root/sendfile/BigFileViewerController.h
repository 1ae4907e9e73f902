#pragma once
// The screen behind a file message ("文件信息"): the file's type icon, name
// and size, a progress row while it downloads, and one action button that
// downloads, pauses, continues or opens the file, following the app-wide
// big-file download manager (one download at a time, which goes on when the
// screen is closed). Opening shows the file in the in-app viewer of its kind
// only (BigFilePreview); a file with none can be saved as a copy. The class also gives the file-type icons of the file
// bubble and the quote row. Widgets: "bigFile.icon", "bigFile.name",
// "bigFile.size", "bigFile.progress", "bigFile.action", "bigFile.hint".
// Installed in the router as "BigFileViewerController". Main thread only.
#include "ui/ViewController.h"

#include <QColor>
#include <QString>
#include <memory>

class BigFileDownloadManager;
class QLabel;
class QProgressBar;
class QPushButton;

class BigFileViewerController : public ViewController {
    Q_OBJECT
public:
    // The icon's image name for the file name's extension, compared in lower
    // case; "file_type_unknow" for no name, no extension or one not known;
    // "_big" added when big.
    static QString getFileIconByExtention(const QString& fileName, bool bigImage);

    // What the action button shows for a download state; empty title for a
    // state it does not know (the button stays as it was).
    struct ButtonLook {
        QString title;
        QColor colour;
        bool progressShown = false;
    };
    static ButtonLook buttonLookFor(int fileStatus);

    BigFileViewerController(const QString& fileName, const QString& fileDir, const QString& fileMd5, qint64 fileLength,
        bool canDownload, QObject* parent = nullptr);
    ~BigFileViewerController() override;

    // Installs the maker of this screen in the router.
    static void install();
    // The manager the screens follow (the app's one unless a test sets another).
    static void setDownloadManager(BigFileDownloadManager* manager);

    QString fileName() const { return fileName_; }
    QString fileDir() const { return fileDir_; }
    QString fileMd5() const { return fileMd5_; }
    qint64 fileLength() const { return fileLength_; }
    bool canDownload() const { return canDownload_; }

    QString getLocalFilePath() const;
    qint64 getLocalFileCurrentLength() const;
    bool isLocalFileCompelte() const;
    bool checkInitParams();

    void fireButtonClick();
    void refreshUI(int fileStatus);

    QPushButton* actionButton() const { return button_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* hintLabel() const { return hint_; }
    QProgressBar* progressBar() const { return progress_; }
    bool isProgressShown() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    class Listener;
    friend class Listener;

    BigFileDownloadManager& manager() const;
    bool isCurrentFile() const;
    void initFileStatusForUI();
    void showDownloadPregress(bool show);
    void showLocalFileSize();
    void showHint(const QString& text);
    void refreshUI_ext();
    void doDownload();
    void doDownloadImpl();
    void doPause();
    void doOpen();
    void doBack();
    void previewFile(const QString& path);
    void saveFileAs(const QString& path);

    QString fileName_;
    QString fileDir_;
    QString fileMd5_;
    qint64 fileLength_ = 0;
    bool canDownload_ = false;
    std::shared_ptr<Listener> listener_;

    QLabel* icon_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QWidget* progressRow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* button_ = nullptr;
    QLabel* hint_ = nullptr;
};
