#include "PhotoBrowserViewController.h"

#include "os/Log.h"
#include "os/Network.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PhotoBrowserViewController* PhotoBrowserViewController::withImage(const QImage& image)
{
    auto* browser = withItems({ Item {} }, 0);
    browser->images_[0] = image;
    return browser;
}

PhotoBrowserViewController* PhotoBrowserViewController::withURL(const QUrl& url)
{
    return withItems({ Item { url, {} } }, 0);
}

PhotoBrowserViewController* PhotoBrowserViewController::withItems(
    const QList<Item>& items, int startIndex, Loader loader)
{
    auto* browser = new PhotoBrowserViewController;
    browser->items_ = items.isEmpty() ? QList<Item> { Item {} } : items;
    browser->images_.resize(browser->items_.size());
    browser->requested_.resize(browser->items_.size());
    browser->current_ = std::clamp(startIndex, 0, int(browser->items_.size()) - 1);
    browser->loader_ = std::move(loader);
    // Local files are read now, so that the picture is there on the first frame.
    for (int i = 0; i < browser->items_.size(); ++i) {
        if (browser->items_.at(i).url.isLocalFile()) {
            browser->images_[i] = QImage(browser->items_.at(i).url.toLocalFile());
            browser->requested_[i] = true;
        }
    }
    return browser;
}

QWidget* PhotoBrowserViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("photoBrowser"));
    view->setAutoFillBackground(true);
    view->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, hostpalette::black);
    palette.setColor(QPalette::WindowText, hostpalette::white);
    view->setPalette(palette);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    imageLabel_ = new QLabel(view);
    imageLabel_->setObjectName(QStringLiteral("photoBrowser.image"));
    imageLabel_->setAlignment(Qt::AlignCenter);
    imageLabel_->setMinimumSize(1, 1);
    layout->addWidget(imageLabel_, 1);
    indexLabel_ = new QLabel(view);
    indexLabel_->setObjectName(QStringLiteral("photoBrowser.index"));
    indexLabel_->setAlignment(Qt::AlignCenter);
    indexLabel_->setTextFormat(Qt::PlainText);
    layout->addWidget(indexLabel_);
    actionBar_ = new QWidget(view);
    auto* bar = new QHBoxLayout(actionBar_);
    bar->setContentsMargins(16, 8, 16, 24);
    bar->setSpacing(12);
    layout->addWidget(actionBar_);
    actionBar_->setVisible(!actions_.isEmpty());
    for (const Action& action : std::as_const(actions_))
        addButton(action);
    view->installEventFilter(this);
    imageLabel_->installEventFilter(this);
    return view;
}

void PhotoBrowserViewController::addAction(
    const QString& objectName, const QString& title, std::function<void(int index)> action)
{
    actions_.append({ objectName, title, std::move(action) });
    if (isViewLoaded()) {
        addButton(actions_.last());
        actionBar_->setVisible(true);
    }
}

void PhotoBrowserViewController::addButton(const Action& action)
{
    auto* button = new QPushButton(action.title, actionBar_);
    button->setObjectName(action.objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { color: @white; border: 1px solid @whiteAlpha50;"
                                          " border-radius: 4px; padding: 6px 14px; font-size: 14px; }")));
    QPointer<PhotoBrowserViewController> self(this);
    const auto run = action.run;
    connect(button, &QPushButton::clicked, this, [self, run] {
        if (self && run)
            run(self->current_);
    });
    actionBar_->layout()->addWidget(button);
}

void PhotoBrowserViewController::viewDidLoad()
{
    showIndex(current_);
}

void PhotoBrowserViewController::showIndex(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    current_ = index;
    load(index);
    // The neighbours load ahead, so that a swipe shows a picture at once.
    load(index + 1);
    load(index - 1);
    redraw();
}

void PhotoBrowserViewController::load(int index)
{
    if (index < 0 || index >= items_.size() || requested_.at(index))
        return;
    const QUrl url = items_.at(index).url;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return;
    requested_[index] = true;
    QPointer<PhotoBrowserViewController> self(this);
    auto done = [self, index](const QImage& image) {
        if (!self)
            return;
        if (image.isNull()) {
            self->requested_[index] = false; // tried again when shown again
            return;
        }
        self->images_[index] = image;
        if (index == self->current_)
            self->redraw();
    };
    if (loader_) {
        loader_(url, done);
        return;
    }
    if (!network_)
        network_ = new net::AccessManager(this);
    net::Reply* reply = network_->get(net::Request(url));
    connect(reply, &net::Reply::finished, this, [reply, done] {
        reply->deleteLater();
        if (reply->error() != net::Reply::NoError) {
            Log::warn(
                QStringLiteral("[PhotoBrowser] cannot load %1: %2").arg(reply->url().toString(), reply->errorString()));
            done(QImage());
            return;
        }
        done(QImage::fromData(reply->readAll()));
    });
}

void PhotoBrowserViewController::redraw()
{
    if (!imageLabel_)
        return;
    indexLabel_->setVisible(items_.size() > 1);
    indexLabel_->setText(QStringLiteral("%1 / %2").arg(current_ + 1).arg(items_.size()));
    QImage shown = images_.value(current_);
    if (shown.isNull())
        shown = items_.value(current_).thumbnail;
    if (shown.isNull()) {
        imageLabel_->clear();
        return;
    }
    const QSize room = imageLabel_->size().expandedTo(QSize(1, 1));
    imageLabel_->setPixmap(QPixmap::fromImage(shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool PhotoBrowserViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imageLabel_ && event->type() == QEvent::Resize)
        redraw();
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Right || key == Qt::Key_Left) {
            showIndex(current_ + (key == Qt::Key_Right ? 1 : -1));
            return true;
        }
        if (key == Qt::Key_Escape) {
            dismissViewController(true);
            return true;
        }
    }
    if (watched == imageLabel_ || watched == view()) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressAt_ = static_cast<QMouseEvent*>(event)->globalPosition();
            pressed_ = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            const double dx = pressed_ ? at.x() - pressAt_.x() : 0;
            pressed_ = false;
            if (std::abs(dx) >= kSwipeDistance) {
                // A swipe to the left brings the next picture.
                showIndex(current_ + (dx < 0 ? 1 : -1));
                return true;
            }
            dismissViewController(true);
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}
