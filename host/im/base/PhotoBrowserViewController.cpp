#include "im/base/PhotoBrowserViewController.h"

#include "os/Log.h"

#include <QEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QVBoxLayout>

PhotoBrowserViewController* PhotoBrowserViewController::withImage(const QImage& image)
{
    auto* browser = new PhotoBrowserViewController;
    browser->image_ = image;
    return browser;
}

PhotoBrowserViewController* PhotoBrowserViewController::withURL(const QUrl& url)
{
    auto* browser = new PhotoBrowserViewController;
    browser->url_ = url;
    if (url.isLocalFile())
        browser->image_ = QImage(url.toLocalFile());
    return browser;
}

QWidget* PhotoBrowserViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("photoBrowser"));
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::black);
    view->setPalette(palette);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    imageLabel_ = new QLabel(view);
    imageLabel_->setObjectName(QStringLiteral("photoBrowser.image"));
    imageLabel_->setAlignment(Qt::AlignCenter);
    imageLabel_->setMinimumSize(1, 1);
    layout->addWidget(imageLabel_);
    view->installEventFilter(this);
    imageLabel_->installEventFilter(this);
    return view;
}

void PhotoBrowserViewController::viewDidLoad()
{
    redraw();
    const QString scheme = url_.scheme().toLower();
    if (image_.isNull() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))) {
        network_ = new QNetworkAccessManager(this);
        QNetworkReply* reply = network_->get(QNetworkRequest(url_));
        QPointer<PhotoBrowserViewController> self(this);
        connect(reply, &QNetworkReply::finished, this, [self, reply] {
            reply->deleteLater();
            if (!self)
                return;
            if (reply->error() != QNetworkReply::NoError) {
                Log::warn(QStringLiteral("[PhotoBrowser] cannot load %1: %2").arg(reply->url().toString(), reply->errorString()));
                return;
            }
            self->setImage(QImage::fromData(reply->readAll()));
        });
    }
}

void PhotoBrowserViewController::setImage(const QImage& image)
{
    image_ = image;
    redraw();
}

void PhotoBrowserViewController::redraw()
{
    if (!imageLabel_ || image_.isNull())
        return;
    const QSize room = imageLabel_->size().expandedTo(QSize(1, 1));
    imageLabel_->setPixmap(QPixmap::fromImage(image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool PhotoBrowserViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imageLabel_ && event->type() == QEvent::Resize)
        redraw();
    if (event->type() == QEvent::MouseButtonRelease) {
        dismissViewController(true);
        return true;
    }
    return ViewController::eventFilter(watched, event);
}
