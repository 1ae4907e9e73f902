#include "meeting/live/VideoPlayerViewController.h"

#include "ui/HostPalette.h"

#include <QPainter>
#include <QResizeEvent>

namespace {

// Paints the newest frame, fitted and centred on black.
class FrameView : public QWidget {
public:
    FrameView(const QImage* frame, QWidget* parent)
        : QWidget(parent)
        , frame_(frame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), hostpalette::black);
        if (frame_->isNull())
            return;
        const QSize size = frame_->size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *frame_);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(rect());
        }
    }

private:
    const QImage* frame_;
};

} // namespace

VideoPlayerViewController::VideoPlayerViewController(PlayerItem* item, QObject* parent)
    : ViewController(parent)
    , item_(item)
{
    item_->setParent(this);
    connect(item_->mediaPlayer(), &media::MediaPlayer::frameReady, this, [this](const QImage& frame) {
        frame_ = frame;
        if (isViewLoaded())
            view()->update();
    });
}

QWidget* VideoPlayerViewController::loadView()
{
    auto* view = new FrameView(&frame_, nullptr);
    view->setObjectName(QStringLiteral("videoPlayer"));
    overlay_ = new QWidget(view);
    overlay_->setObjectName(QStringLiteral("videoPlayer.overlay"));
    overlay_->setAttribute(Qt::WA_TranslucentBackground);
    return view;
}

QWidget* VideoPlayerViewController::contentOverlayView()
{
    view();
    return overlay_;
}
