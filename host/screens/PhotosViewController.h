#pragma once
// A user's profile photos as a grid of thumbnails with their view counts and
// sizes; a tap shows the photo full size. The local user's own list (canMgr)
// has an upload bar (camera or album) and a delete button on each photo; the
// grid changes only when the list comes back from the server. Widgets:
// "photos.grid", "photos.emptyHint", "photos.upload". Main thread only;
// completions hold the screen weakly.
#include "app/ScreenHostServices.h"
#include "screens/PhotosOrVoiecesDTO.h"
#include "ui/ViewController.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>
#include <memory>

class LoadFailedView;
class QLabel;
class QListView;
class QPushButton;

// The grid's rows: one per photo, with its thumbnail once loaded.
class PhotosModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ThumbnailRole = Qt::UserRole + 1, ViewCountRole, SizeRole, FailedRole, CanDeleteRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setRecords(QList<std::shared_ptr<PhotosOrVoiecesDTO>> list);

    QList<std::shared_ptr<PhotosOrVoiecesDTO>> records;
    bool canDelete = false;

private:
    void loadThumbnail(const QString& fileName) const;
    mutable QHash<QString, QImage> thumbnails_;
    mutable QSet<QString> failed_;
    mutable QSet<QString> loading_;
};

class PhotosCollectionViewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A square of (width - 60) / 3 points with 15-point gaps.
    static int side(int gridWidth) { return (gridWidth - 60) / 3; }
    static QRect deleteRect(const QRect& cell) { return { cell.right() - 26, cell.top() + 4, 22, 22 }; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

signals:
    void deleteTapped(int row);
    void photoTapped(int row);
};

class PhotosViewController : public ViewController, public ImagePickerDelegate {
    Q_OBJECT
public:
    PhotosViewController(const QString& uid, bool canMgr, QObject* parent = nullptr);
    ~PhotosViewController() override;

    // Routes the router's "PhotosViewController" entry to this screen.
    static void install();

    PhotosModel* model() const { return model_; }
    bool canMgr() const { return canMgr_; }
    void loadDatas();
    void clickUploadPhoto();
    void doDeletePhoto(int row);
    void showPhoto(int row);

    void processImagePickerComplete(const QImage& image, const QString& tag) override;
    void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshUI();
    void uploadNext();
    void showOk(const QString& text);

    QString photoOfUid_;
    bool canMgr_;
    PhotosModel* model_ = nullptr;
    QListView* collectionView_ = nullptr;
    QLabel* layoutTableEmptyHint_ = nullptr;
    LoadFailedView* loadFailed_ = nullptr; // "loadFailed.message", "loadFailed.retry"
    bool failed_ = false; // the last list could not be read
    QWidget* btnContainer_ = nullptr;
    std::unique_ptr<ImagePicker> imagePickerWrapper_;
    QList<QImage> pending_; // picked images waiting for their upload, one at a time
    bool uploading_ = false;
};
