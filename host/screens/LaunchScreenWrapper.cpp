#include "screens/LaunchScreenWrapper.h"

#include "ui/HostPalette.h"

#include <QPainter>

namespace {

// The launch image: the dark brand page with its faint circle.
class LaunchView : public QWidget {
public:
    LaunchView() { setObjectName(QStringLiteral("launchScreen.cover")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), hostpalette::launch::brandPage);
        const qreal radius = width() * 0.4;
        painter.setPen(Qt::NoPen);
        painter.setBrush(hostpalette::launch::brandCircle);
        painter.drawEllipse(QPointF(width() / 2.0, height() * 0.4), radius, radius);
    }
};

} // namespace

LaunchScreenWrapper::LaunchScreenWrapper()
    : launchView_(new LaunchView)
{
}

LaunchScreenWrapper::~LaunchScreenWrapper()
{
    delete launchView_.data();
}

void LaunchScreenWrapper::show(QWidget* view)
{
    if (!view)
        return;
    // A view that went away while covered took the cover with it: make another.
    if (!launchView_)
        launchView_ = new LaunchView;
    launchView_->setParent(view);
    launchView_->setGeometry(view->rect());
    launchView_->show();
    launchView_->raise();
}

void LaunchScreenWrapper::hide()
{
    if (!launchView_)
        return;
    launchView_->hide();
    launchView_->setParent(nullptr);
}
