#pragma once
// A full-screen browser of one picture on black; a tap closes it. The picture
// is given as an image or a URL (a local file, or http(s) loaded in the
// background). Main thread only.
#include "ui/ViewController.h"

#include <QImage>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;

class PhotoBrowserViewController : public ViewController {
    Q_OBJECT
public:
    static PhotoBrowserViewController* withImage(const QImage& image);
    static PhotoBrowserViewController* withURL(const QUrl& url);

    QImage image() const { return image_; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PhotoBrowserViewController() = default;
    void setImage(const QImage& image);
    void redraw();

    QImage image_;
    QUrl url_;
    QLabel* imageLabel_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
};
