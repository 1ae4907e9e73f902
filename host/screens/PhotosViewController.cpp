#include "screens/PhotosViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/files/UploadPhotoHelper.h"
#include "im/rest/HttpRestHelper.h"
#include "screens/PhotoSourceSheet.h"
#include "screens/ProfileMediaActions.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kProfilePhoto = 0;

QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}
} // namespace

int PhotosModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records.size());
}

void PhotosModel::setRecords(QList<std::shared_ptr<PhotosOrVoiecesDTO>> list)
{
    beginResetModel();
    records = std::move(list);
    endResetModel();
}

void PhotosModel::loadThumbnail(const QString& fileName) const
{
    if (fileName.isEmpty() || thumbnails_.contains(fileName) || failed_.contains(fileName)
        || loading_.contains(fileName))
        return;
    loading_.insert(fileName);
    QPointer<const PhotosModel> weak(this);
    FileDownloadHelper::loadUserPhoto(QStringLiteral("th_") + fileName, QStringLiteral("PhotosViewController"),
        [weak, fileName](bool ok, const QImage& image) {
            if (!weak)
                return;
            auto* self = const_cast<PhotosModel*>(weak.data());
            self->loading_.remove(fileName);
            if (ok && !image.isNull())
                self->thumbnails_.insert(fileName, image);
            else
                self->failed_.insert(fileName);
            for (int row = 0; row < self->records.size(); ++row)
                if (self->records.at(row)->res_file_name == fileName)
                    emit self->dataChanged(self->index(row), self->index(row), { ThumbnailRole, FailedRole });
        });
}

QVariant PhotosModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= records.size())
        return {};
    const PhotosOrVoiecesDTO& r = *records.at(index.row());
    switch (role) {
    case ThumbnailRole:
        loadThumbnail(r.res_file_name);
        return thumbnails_.value(r.res_file_name);
    case FailedRole:
        return failed_.contains(r.res_file_name);
    case ViewCountRole:
        return r.view_count;
    case SizeRole:
        return r.res_human_size;
    case CanDeleteRole:
        return canDelete;
    default:
        return {};
    }
}

void PhotosCollectionViewCell::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    QPainterPath frame;
    frame.addRoundedRect(cell, 6, 6);
    painter->fillPath(frame, hostpalette::pressedFill);
    const QImage thumb = index.data(PhotosModel::ThumbnailRole).value<QImage>();
    const QRect picture = cell.adjusted(4, 4, -4, -22);
    painter->setClipPath(frame);
    if (!thumb.isNull()) {
        painter->drawImage(picture,
            thumb.scaled(picture.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .copy(QRect(QPoint(0, 0), picture.size())));
    } else {
        // The failed or not yet loaded photo: a plain picture mark.
        painter->fillRect(picture, hostpalette::coolGrey92);
        painter->setPen(
            QPen(index.data(PhotosModel::FailedRole).toBool() ? hostpalette::grey60 : hostpalette::grey80, 2));
        painter->drawRect(picture.center().x() - 14, picture.center().y() - 10, 28, 20);
    }
    painter->setClipping(false);
    QFont font = option.font;
    font.setPixelSize(11);
    painter->setFont(font);
    painter->setPen(hostpalette::grey40);
    const QRect footer(cell.left() + 6, cell.bottom() - 20, cell.width() - 12, 18);
    painter->drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("👁 %1").arg(index.data(PhotosModel::ViewCountRole).toString()));
    painter->drawText(footer, Qt::AlignRight | Qt::AlignVCenter, index.data(PhotosModel::SizeRole).toString());
    if (index.data(PhotosModel::CanDeleteRole).toBool()) {
        const QRect del = deleteRect(cell);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hostpalette::blackAlpha40);
        painter->drawEllipse(del);
        painter->setPen(QPen(hostpalette::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(del.center() + QPoint(-5, -5), del.center() + QPoint(5, 5));
        painter->drawLine(del.center() + QPoint(-5, 5), del.center() + QPoint(5, -5));
    }
    painter->restore();
}

QSize PhotosCollectionViewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const auto* view = qobject_cast<const QListView*>(option.widget);
    const int s = side(view ? view->viewport()->width() : 390);
    return { s, s };
}

bool PhotosCollectionViewCell::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (index.data(PhotosModel::CanDeleteRole).toBool() && deleteRect(option.rect).contains(at))
            emit deleteTapped(index.row());
        else
            emit photoTapped(index.row());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

PhotosViewController::PhotosViewController(const QString& uid, bool canMgr, QObject* parent)
    : ViewController(parent)
    , photoOfUid_(uid)
    , canMgr_(canMgr)
{
    setObjectName(QStringLiteral("PhotosViewController"));
}

PhotosViewController::~PhotosViewController() = default;

void PhotosViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("PhotosViewController"), [](const ScreenArguments& a) {
        return new PhotosViewController(a.values.value(0).toString(), a.values.value(1).toBool());
    });
}

void PhotosViewController::viewDidLoad()
{
    setTitle(text(canMgr_ ? QStringLiteral("photos_title_mine") : QStringLiteral("photos_title")));
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    model_ = new PhotosModel(this);
    model_->canDelete = canMgr_;
    collectionView_ = new QListView(root);
    collectionView_->setObjectName(QStringLiteral("photos.grid"));
    collectionView_->setViewMode(QListView::IconMode);
    collectionView_->setFlow(QListView::LeftToRight);
    collectionView_->setWrapping(true);
    collectionView_->setResizeMode(QListView::Adjust);
    collectionView_->setMovement(QListView::Static);
    collectionView_->setUniformItemSizes(true);
    collectionView_->setSpacing(7); // 15 between cells, as the cells leave none
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    collectionView_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    collectionView_->setModel(model_);
    auto* cells = new PhotosCollectionViewCell(collectionView_);
    collectionView_->setItemDelegate(cells);
    connect(cells, &PhotosCollectionViewCell::photoTapped, this, [this](int row) { showPhoto(row); });
    connect(cells, &PhotosCollectionViewCell::deleteTapped, this, [this](int row) { doDeletePhoto(row); });
    column->addWidget(collectionView_, 1);

    layoutTableEmptyHint_ = new QLabel(text(QStringLiteral("photos_empty")), root);
    layoutTableEmptyHint_->setObjectName(QStringLiteral("photos.emptyHint"));
    layoutTableEmptyHint_->setAlignment(Qt::AlignCenter);
    layoutTableEmptyHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey60;")));
    column->addWidget(layoutTableEmptyHint_, 1);
    loadFailed_ = LoadFailedView::standard([this] { loadDatas(); }, root);
    loadFailed_->hide();
    column->addWidget(loadFailed_, 1);

    btnContainer_ = new QWidget(root);
    btnContainer_->setFixedHeight(canMgr_ ? 60 : 0);
    btnContainer_->setVisible(canMgr_);
    auto* bar = new QHBoxLayout(btnContainer_);
    bar->setContentsMargins(20, 8, 20, 8);
    auto* upload = new QPushButton(text(QStringLiteral("photos_upload")), btnContainer_);
    upload->setObjectName(QStringLiteral("photos.upload"));
    upload->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QPushButton { background: @red47; color: @white; border: none; border-radius: 22px; font-size: 16px; }")));
    upload->setFixedHeight(44);
    connect(upload, &QPushButton::clicked, this, [this] { clickUploadPhoto(); });
    bar->addWidget(upload);
    column->addWidget(btnContainer_);

    imagePickerWrapper_ = ScreenHostServices::makeImagePicker(this, this, false);
    refreshUI();
    loadDatas();
}

void PhotosViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    refreshUI();
}

void PhotosViewController::refreshUI()
{
    if (!model_)
        return;
    const bool empty = model_->rowCount() == 0;
    // A list that could not be read is no empty album.
    const bool failed = empty && loadFailed_ && failed_;
    collectionView_->setVisible(!empty);
    layoutTableEmptyHint_->setVisible(empty && !failed);
    if (loadFailed_)
        loadFailed_->setVisible(failed);
    collectionView_->doItemsLayout();
}

void PhotosViewController::loadDatas()
{
    QPointer<PhotosViewController> weak(this);
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesListFromServer(
        photoOfUid_, kProfilePhoto,
        [weak](bool success, const QList<QVariantMap>& rows, RestOutcome outcome) {
            if (!weak)
                return;
            weak->failed_ = !success;
            if (!success) {
                // The call goes without the REST client's network alert, so a
                // failure of any kind is told here; the rows shown before stay.
                if (outcome != RestOutcome::TokenExpired)
                    BasicTool::showAlertError(text(QStringLiteral("general_load_failed")), weak);
                weak->refreshUI();
                return;
            }
            QList<std::shared_ptr<PhotosOrVoiecesDTO>> list;
            for (const QVariantMap& row : rows)
                list.append(std::make_shared<PhotosOrVoiecesDTO>(PhotosOrVoiecesDTO::fromMap(row)));
            weak->model_->setRecords(std::move(list));
            weak->refreshUI();
        },
        view());
}

void PhotosViewController::showPhoto(int row)
{
    if (row < 0 || row >= model_->records.size())
        return;
    BasicTool::showImageWithURL(QUrl(UploadPhotoHelper::getPhotoDownloadURL(model_->records.at(row)->res_file_name)));
}

void PhotosViewController::clickUploadPhoto()
{
    PhotoSourceSheet::present(this, [this] { return imagePickerWrapper_.get(); });
}

void PhotosViewController::processImagePickerComplete(const QImage& image, const QString&)
{
    if (image.isNull()) {
        BasicTool::showAlertError(text(QStringLiteral("photos_pick_failed")), this);
        return;
    }
    pending_.append(image);
    uploadNext();
}

void PhotosViewController::processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag)
{
    // The album lets several photos be ticked: each is uploaded in turn.
    for (const QImage& image : images)
        processImagePickerComplete(image, tag);
}

void PhotosViewController::uploadNext()
{
    if (uploading_ || pending_.isEmpty())
        return;
    const QImage image = pending_.takeFirst();
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view());
    hud->setLabelText(text(QStringLiteral("photos_compressing")));
    const QString fileName = SendImageHelper::preparedImageForUpload(image, 1);
    if (fileName.isEmpty()) {
        // The picture could not be written for its upload: the person picked
        // it, so he hears that it did not go, as for a refused upload.
        ProgressHUD::hideHUDForView(view());
        BasicTool::showAlertError(text(QStringLiteral("photos_upload_failed")), this);
        uploadNext();
        return;
    }
    uploading_ = true;
    QPointer<PhotosViewController> weak(this);
    QPointer<ProgressHUD> weakHud(hud);
    SendImageHelper::processImageUpload(
        fileName, 1,
        [weakHud] {
            if (weakHud)
                weakHud->setLabelText(text(QStringLiteral("photos_uploading")));
        },
        [weak] {
            if (!weak)
                return;
            weak->uploading_ = false;
            ProgressHUD::hideHUDForView(weak->view());
            BasicTool::showAlertError(text(QStringLiteral("photos_upload_failed")), weak);
            weak->uploadNext();
        },
        [weak] {
            if (!weak)
                return;
            weak->uploading_ = false;
            ProgressHUD::hideHUDForView(weak->view());
            weak->showOk(text(QStringLiteral("general_upload_ok")));
            weak->loadDatas();
            weak->uploadNext();
        });
}

void PhotosViewController::doDeletePhoto(int row)
{
    if (!canMgr_ || row < 0 || row >= model_->records.size())
        return;
    QPointer<PhotosViewController> weak(this);
    ProfileMediaActions::confirmDelete(this, model_->records.at(row), QStringLiteral("0"),
        text(QStringLiteral("photos_delete_warning")), text(QStringLiteral("photos_delete_failed")), [weak] {
            if (weak)
                weak->loadDatas();
        });
}

void PhotosViewController::showOk(const QString& message)
{
    ProfileMediaActions::showOk(this, message);
}
