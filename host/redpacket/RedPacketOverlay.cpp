#include "redpacket/RedPacketOverlay.h"

#include "ui/ApplicationWindow.h"

#include <QEvent>

RedPacketOverlay::RedPacketOverlay(const QString& backgroundName)
    : background_(new QWidget(this))
{
    background_->setObjectName(backgroundName);
    background_->setAttribute(Qt::WA_StyledBackground);
    background_->installEventFilter(this);
}

void RedPacketOverlay::attach(QWidget* window)
{
    if (!window)
        window = ApplicationWindow::keyWindow();
    if (window)
        setParent(window);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    QWidget::show();
    raise();
}

void RedPacketOverlay::dismiss()
{
    hide();
    deleteLater();
}

bool RedPacketOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == background_ && event->type() == QEvent::MouseButtonRelease) {
        dismiss();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RedPacketOverlay::resizeEvent(QResizeEvent*)
{
    background_->setGeometry(rect());
}
