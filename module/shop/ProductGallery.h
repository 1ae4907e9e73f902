#pragma once
// The square picture gallery at the top of the product detail: a grey square
// without pictures, one picture cropped to the square, or one page per
// picture turned by a horizontal drag, with the page badge ("2/5") at the
// bottom right. Names: "productDetail.gallery", "productDetail.galleryBadge".
#include <QStringList>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace net {
class AccessManager;
}

namespace shop {

class ProductGallery : public QWidget {
public:
    // The shade over the top is shadeHeight high (the status bar and 56).
    ProductGallery(net::AccessManager* http, const QStringList& urls, int shadeHeight, QWidget* parent = nullptr);
    int index() const { return index_; }
    void showPage(int index);
    int heightForWidth(int width) const override { return width; }
    bool hasHeightForWidth() const override { return true; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStackedWidget* pages_ = nullptr;
    QLabel* badge_ = nullptr;
    QWidget* shade_ = nullptr;
    int count_ = 0;
    int index_ = 0;
    int shadeHeight_ = 56;
    int pressX_ = 0;
};

} // namespace shop
