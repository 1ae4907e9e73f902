#pragma once
// The own profile photos: a grid of three square cells per row, added from
// the camera or the photo library through the host (uploaded at once),
// deleted with the cell's close button (no question asked), and shown full
// screen in ProfileImageViewer. Pulled down it reloads. Named
// "ProfileAlbumPage"; widgets "profileAlbum.<widget>", the grid
// "profileAlbum.grid", the source sheet "profileAlbum.source.*".
#include "ProfileLibrary.h"

#include <QListView>

class QLabel;
class QStackedLayout;

namespace companions {

// One picture on black, fitted, zoomed from 1 to 4 times with the wheel or a
// pinch; a tap closes it. Named "profileImageViewer".
class ProfileImageViewer : public QWidget {
public:
    explicit ProfileImageViewer(QString url, QWidget* parent = nullptr);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString url_;
    double zoom_ = 1;
};

class ProfileAlbumPage : public ProfileLibraryPage {
public:
    explicit ProfileAlbumPage(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    bool isUploading() const { return uploading_ > 0; }
    QListView* grid() const { return grid_; }
    const QList<QVariantMap>& items() const { return model_->items(); }
    // Where a cell's close button lies (in the grid's viewport).
    QRect closeRect(int row) const;

    QCoro::Task<void> load();
    QCoro::Task<void> pick();
    QCoro::Task<void> remove(QVariantMap photo);

protected:
    void retranslate() override;
    void handleBack() override { popSelf(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void tapped(const QModelIndex& index, const QPoint& at);
    void refresh();

    ProfileMediaModel* model_;
    QListView* grid_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* add_ = nullptr;
    QWidget* uploadLayer_ = nullptr;
    QLabel* uploadText_ = nullptr;
    bool loading_ = true;
    bool failed_ = false; // the last list could not be read
    int uploading_ = 0;
};

} // namespace companions
