#include "chat/more/kmMoreMenuView.h"

#include "os/Log.h"
#include "ui/HostPalette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>
#include <cmath>

QRectF MoreMenuLayout::itemFrame(int index) const
{
    const int page = index / itemsPerPage();
    const qreal px = gapX();
    return QRectF(page * screenWidth + px + (index % columns()) * (60 + px),
        kGapY + ((index / columns()) - rows() * page) * (80 + kGapY), 60, 80);
}

kmMoreMenuView::kmMoreMenuView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("morePanel"));
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("morePanel.grid"));
}

void kmMoreMenuView::setShareMenuItems(const QList<kmMoreMenuItem>& items)
{
    items_ = items;
    reloadData();
}

QPushButton* kmMoreMenuView::itemButton(int index) const
{
    return strip_->findChild<QPushButton*>(QStringLiteral("morePanel.item%1").arg(index));
}

void kmMoreMenuView::reloadData()
{
    if (items_.isEmpty())
        return;
    qDeleteAll(strip_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    const MoreMenuLayout layout { false, qMax(1, width()) };
    for (int i = 0; i < items_.size(); ++i) {
        const kmMoreMenuItem& item = items_.at(i);
        // The caption may use the gaps beside its button: "Contact Card" is
        // wider than the 60-point button.
        const int side = int(layout.gapX() / 2);
        auto* view = new QWidget(strip_);
        view->setGeometry(layout.itemFrame(i).toRect().adjusted(-side, 0, side, 0));
        auto* button = new QPushButton(view);
        button->setObjectName(QStringLiteral("morePanel.item%1").arg(i));
        button->setGeometry(side, 0, 60, 60);
        button->setIcon(item.normalIconImage);
        button->setIconSize(QSize(30, 30));
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(hostpalette::sheet(
            QStringLiteral("QPushButton { background: @coolGrey98; border: 1px solid @coolGrey97B; "
                           "border-radius: 12px; } QPushButton:pressed { background: @coolGrey92B; }")));
        if (!item.highlightIconImage.isNull()) {
            QIcon icon = item.normalIconImage;
            for (const QSize& size : item.highlightIconImage.availableSizes())
                icon.addPixmap(item.highlightIconImage.pixmap(size), QIcon::Active);
            button->setIcon(icon);
        }
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { buttonPressed(i); });
        auto* caption = new QLabel(item.title, view);
        caption->setTextFormat(Qt::PlainText);
        caption->setGeometry(0, 67, view->width(), 13);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey39; font-size: 12px;")));
        // A caption still too wide (a narrow window, a long word) is cut with an ellipsis, never in the middle of a
        // letter.
        caption->ensurePolished();
        const QFontMetrics metrics(caption->font());
        if (metrics.horizontalAdvance(item.title) > caption->width())
            caption->setText(metrics.elidedText(item.title, Qt::ElideRight, caption->width()));
        view->show();
    }
    pageCount_ = layout.pageCount(items_.size());
    strip_->resize(layout.screenWidth * pageCount_, height() - kPageControlHeight);
    showPage(qMin(currentPage_, pageCount_ - 1));
}

void kmMoreMenuView::showPage(int page)
{
    currentPage_ = qBound(0, page, qMax(0, pageCount_ - 1));
    strip_->move(-currentPage_ * width(), 0);
    update();
}

void kmMoreMenuView::buttonPressed(int tag)
{
    if (tag >= items_.size()) {
        Log::warn(QStringLiteral("更多面板：点击的功能已不在列表中，tag=%1").arg(tag));
        return;
    }
    if (didSelecteMoreMenuItem)
        didSelecteMoreMenuItem(items_.at(tag), tag);
}

void kmMoreMenuView::resizeEvent(QResizeEvent*)
{
    reloadData();
}

void kmMoreMenuView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().x() ? event->angleDelta().x() : event->angleDelta().y();
    if (delta != 0)
        showPage(currentPage_ + (delta < 0 ? 1 : -1));
}

bool kmMoreMenuView::dragEnded(qreal globalX)
{
    const qreal dx = globalX - dragFrom_;
    if (std::abs(dx) < kPageDragDistance)
        return false;
    showPage(currentPage_ + (dx < 0 ? 1 : -1));
    return true;
}

bool kmMoreMenuView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().x();
    if (event->type() == QEvent::MouseButtonRelease
        && dragEnded(static_cast<QMouseEvent*>(event)->globalPosition().x())) {
        // A drag that started on a button is no tap on it.
        if (auto* button = qobject_cast<QPushButton*>(watched))
            button->setDown(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void kmMoreMenuView::mousePressEvent(QMouseEvent* event)
{
    dragFrom_ = event->globalPosition().x();
}

void kmMoreMenuView::mouseReleaseEvent(QMouseEvent* event)
{
    dragEnded(event->globalPosition().x());
}

void kmMoreMenuView::paintEvent(QPaintEvent*)
{
    if (pageCount_ <= 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal y = height() - kPageControlHeight / 2.0;
    qreal x = (width() - 14.0 * pageCount_) / 2 + 7;
    for (int i = 0; i < pageCount_; ++i, x += 14) {
        painter.setBrush(i == currentPage_ ? hostpalette::grey48 : hostpalette::grey87);
        painter.drawEllipse(QPointF(x, y), 3.5, 3.5);
    }
}
