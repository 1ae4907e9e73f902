#include "ProfileAlbumPage.h"

#include "Avatar.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "os/Log.h"
#include "shell/Navigator.h"
#include "ui/PullToRefresh.h"

#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace companions {
namespace {

constexpr int kColumns = 3;
constexpr int kGap = 10;
constexpr int kMargin = 12;
constexpr double kCellRadius = 12;
constexpr int kCloseSize = 22;

// The close button of a cell, in the cell's upper right corner.
QRect closeIn(const QRect& cell)
{
    return QRect(cell.right() - kCloseSize - 4, cell.top() + 4, kCloseSize, kCloseSize);
}

class PhotoCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The grid's cells already leave the gap between them.
        const QRect cell = option.rect;
        const QString url = index.data(Qt::UserRole).toString();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(cell, kCellRadius, kCellRadius);
        painter->fillPath(rounded, palette::grey93);
        const QWidget* view = qobject_cast<const QWidget*>(option.widget);
        const QPixmap photo
            = url.isEmpty() || !view ? QPixmap() : AvatarCache::of(view).picture(url, url, cell.width() * 2);
        if (!photo.isNull()) {
            painter->setClipPath(rounded);
            const QSize fill = photo.size().scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(cell.center() - QPoint(fill.width() / 2, fill.height() / 2), fill);
            painter->drawPixmap(target, photo);
            painter->setClipping(false);
        }
        const QRect close = closeIn(cell);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette::blackAlpha43);
        painter->drawEllipse(close);
        painter->setPen(QPen(palette::white, 1.6));
        const QRect cross = close.adjusted(7, 7, -7, -7);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.topRight(), cross.bottomLeft());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return option.decorationSize;
    }
};

} // namespace

ProfileImageViewer::ProfileImageViewer(QString url, QWidget* parent)
    : QWidget(parent)
    , url_(std::move(url))
{
    setObjectName(QStringLiteral("profileImageViewer"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* back = new QPushButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("profileImageViewer.back"));
    back->setFlat(true);
    back->setFixedSize(44, 44);
    back->setStyleSheet(kit::textStyle(palette::white, kit::FontSize::title1) + QStringLiteral(" border: none;"));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    column->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch();
    connect(&AvatarCache::of(this), &AvatarCache::pictureReady, this, [this](const QString& key) {
        if (key == url_) {
            kit::Progress::hide(this);
            update();
        }
    });
    if (!url_.isEmpty() && AvatarCache::of(this).picture(url_, url_).isNull())
        kit::Progress::show(this);
}

void ProfileImageViewer::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 1.0, 4.0);
    update();
}

void ProfileImageViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::black);
    const QPixmap picture = url_.isEmpty() ? QPixmap() : AvatarCache::of(this).picture(url_, url_);
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio) * zoom_;
    painter.drawPixmap(QRect(rect().center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted), picture);
}

void ProfileImageViewer::wheelEvent(QWheelEvent* event)
{
    setZoom(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
}

bool ProfileImageViewer::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gesture = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture))) {
            setZoom(zoom_ * pinch->scaleFactor());
            return true;
        }
    }
    return QWidget::event(event);
}

void ProfileImageViewer::mouseReleaseEvent(QMouseEvent*)
{
    kit::CustomPop::pop(this);
}

ProfileAlbumPage::ProfileAlbumPage(QWidget* parent)
    : ProfileLibraryPage(QStringLiteral("profileAlbum"), parent)
    , model_(new ProfileMediaModel(this))
{
    setObjectName(QStringLiteral("ProfileAlbumPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::grey96);
    setPalette(pal);
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("profileAlbum.done"));
    done_->setFlat(true);
    done_->setStyleSheet(
        kit::textStyle(palette::accent, kit::FontSize::headline, 600) + QStringLiteral(" border: none;"));
    connect(done_, &QPushButton::clicked, this, [this] { popSelf(); });
    QVBoxLayout* column = startColumn({ done_ });
    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    auto* spinner = new QWidget(body);
    spinner->setObjectName(QStringLiteral("profileAlbum.loading"));
    stack_->addWidget(spinner);
    kit::Progress::show(spinner);

    auto* grid = new ProfileMediaView();
    grid_ = grid;
    grid_->setParent(body);
    grid_->setObjectName(QStringLiteral("profileAlbum.grid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setMargins(kMargin, kMargin, 0, kMargin);
    grid_->setStyleSheet(QStringLiteral("background: transparent;"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new PhotoCellDelegate(grid_));
    grid->onTap = [this](const QModelIndex& index, const QPoint& at) { tapped(index, at); };
    connect(
        &AvatarCache::of(this), &AvatarCache::pictureReady, grid_->viewport(), [this] { grid_->viewport()->update(); });
    new PullToRefresh(grid_, [this] { load(); });
    stack_->addWidget(grid_);

    auto* emptyArea = new QScrollArea(body);
    emptyArea->setObjectName(QStringLiteral("profileAlbum.emptyArea"));
    emptyArea->setFrameShape(QFrame::NoFrame);
    emptyArea->setWidgetResizable(true);
    auto* emptyContent = new QWidget(emptyArea);
    auto* emptyColumn = new QVBoxLayout(emptyContent);
    emptyColumn->setContentsMargins(24, 160, 24, 24);
    empty_ = kit::plainLabel(kit::textStyle(palette::grey60, kit::FontSize::callout), emptyContent, Qt::AlignCenter,
        QStringLiteral("profileAlbum.empty"));
    empty_->setWordWrap(true);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch();
    emptyArea->setWidget(emptyContent);
    emptyArea->viewport()->setAutoFillBackground(false);
    emptyContent->setAutoFillBackground(false);
    new PullToRefresh(emptyArea, [this] { load(); });
    stack_->addWidget(emptyArea);
    column->addWidget(body, 1);

    add_ = new QPushButton(this);
    add_->setObjectName(QStringLiteral("profileAlbum.add"));
    add_->setFixedHeight(48);
    add_->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: @accent; color: @white; border: none; border-radius: 24px; padding: 0 20px; "
        "font-size: 15px; font-weight: 600; }")));
    connect(add_, &QPushButton::clicked, this, [this] { pick(); });

    uploadLayer_ = new QWidget(this);
    uploadLayer_->setObjectName(QStringLiteral("profileAlbum.uploadLayer"));
    uploadLayer_->setStyleSheet(QStringLiteral("background: %1;").arg(kit::css(palette::blackAlpha16)));
    auto* layerColumn = new QVBoxLayout(uploadLayer_);
    auto* box = new kit::DecoratedBox(uploadLayer_);
    box->setDecoration(kit::BoxDecoration { palette::white, std::nullopt, 0, double(kit::Radius::box) });
    box->setFixedSize(180, 120);
    auto* boxColumn = new QVBoxLayout(box);
    auto* spin = new QWidget(box);
    spin->setFixedHeight(48);
    boxColumn->addWidget(spin);
    kit::Progress::show(spin);
    uploadText_ = kit::plainLabel(kit::textStyle(palette::text, kit::FontSize::subhead), box, Qt::AlignCenter,
        QStringLiteral("profileAlbum.uploadText"));
    boxColumn->addWidget(uploadText_);
    layerColumn->addWidget(box, 0, Qt::AlignCenter);
    uploadLayer_->hide();

    retranslate();
    load();
}

void ProfileAlbumPage::retranslate()
{
    title_->setText(pt(QStringLiteral("profileAlbum.title")));
    done_->setText(pt(QStringLiteral("profileLib.done")));
    add_->setText(QStringLiteral("+  ") + pt(QStringLiteral("profileAlbum.add")));
    add_->adjustSize();
    empty_->setText(pt(QStringLiteral("profileAlbum.empty")));
    uploadText_->setText(pt(QStringLiteral("profileAlbum.uploading")));
    resizeEvent(nullptr);
}

void ProfileAlbumPage::resizeEvent(QResizeEvent* event)
{
    if (event)
        ProfileLibraryPage::resizeEvent(event);
    const int usable = std::max(0, width() - 2 * kMargin - (kColumns - 1) * kGap);
    const int side = usable / kColumns;
    grid_->setIconSize(QSize(side, side));
    grid_->setGridSize(QSize(side + kGap, side + kGap));
    add_->move(width() - add_->width() - 20, height() - add_->height() - 32);
    add_->raise();
    uploadLayer_->setGeometry(0, title_ ? title_->parentWidget()->height() : 0, width(), height());
}

QRect ProfileAlbumPage::closeRect(int row) const
{
    return closeIn(grid_->visualRect(model_->index(row)));
}

void ProfileAlbumPage::refresh()
{
    stack_->setCurrentIndex(loading_ ? 0 : model_->rowCount() == 0 ? 2 : 1);
    // An album that could not be read is no empty album.
    showLoadFailed(stack_->parentWidget(), !loading_ && failed_ && model_->rowCount() == 0, [this] {
        loading_ = true;
        refresh();
        load();
    });
    uploadLayer_->setVisible(uploading_ > 0);
    if (uploading_ > 0)
        uploadLayer_->raise();
    add_->raise();
}

QCoro::Task<void> ProfileAlbumPage::load()
{
    QPointer<ProfileAlbumPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("listProfilePhotos"));
    if (!self)
        co_return;
    failed_ = !r.isSuccess();
    if (r.isSuccess())
        model_->setItems(ProfileMediaModel::fromReply(r.value));
    else
        log(QStringLiteral("【个人相册】加载失败: ") + errorText(r));
    loading_ = false;
    refresh();
}

void ProfileAlbumPage::tapped(const QModelIndex& index, const QPoint& at)
{
    const QVariantMap photo = model_->at(index.row());
    if (closeRect(index.row()).adjusted(-6, -6, 6, 6).contains(at)) {
        remove(photo);
        return;
    }
    const QString url = text(photo, QStringLiteral("url"));
    if (url.isEmpty())
        return;
    if (shell::Navigator* nav = navigator())
        nav->push(new ProfileImageViewer(url, nav));
}

QCoro::Task<void> ProfileAlbumPage::pick()
{
    QPointer<ProfileAlbumPage> self(this);
    const std::optional<ImageSource> source = co_await chooseSource(QStringLiteral("profileAlbum.source"));
    if (!self || !source)
        co_return;
    const std::optional<QString> path = co_await pickImagePath(*source, false);
    if (!self || !path)
        co_return;
    ++uploading_;
    refresh();
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("uploadProfilePhotoFromPath"), one(QStringLiteral("path"), *path));
    if (!self)
        co_return;
    if (!r.isSuccess())
        log(QStringLiteral("【个人相册】上传异常: ") + errorText(r));
    else if (flag(r.value.toMap(), QStringLiteral("success")))
        co_await load();
    if (!self)
        co_return;
    --uploading_;
    refresh();
}

QCoro::Task<void> ProfileAlbumPage::remove(QVariantMap photo)
{
    QPointer<ProfileAlbumPage> self(this);
    const QString resourceId = text(photo, QStringLiteral("resourceId"));
    const QString fileName = text(photo, QStringLiteral("fileName"));
    if (resourceId.isEmpty() || fileName.isEmpty())
        co_return;
    const QVariantMap arguments { { QStringLiteral("resourceId"), resourceId },
        { QStringLiteral("fileName"), fileName }, { QStringLiteral("resType"), QStringLiteral("0") } };
    const veneer::MethodResponse r = co_await ask(QStringLiteral("deleteProfileMedia"), arguments);
    if (!self || !r.isSuccess())
        co_return;
    co_await load();
}

} // namespace companions
