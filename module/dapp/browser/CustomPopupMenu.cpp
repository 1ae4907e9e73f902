#include "CustomPopupMenu.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace browser {

CustomPopupMenu::CustomPopupMenu(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(parent);
    setObjectName(QStringLiteral("customPopupMenu"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("browser--CustomPopupMenu { background: %1; border: 1px solid %2; }")
            .arg(theme.white().name(), theme.hairline().name()));
    setMinimumWidth(112);
    setMaximumWidth(280);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(1, 8, 1, 8);
    column_->setSpacing(0);
}

CustomPopupMenuItem* CustomPopupMenu::addItem(CustomPopupMenuItem* item)
{
    item->setParent(this);
    column_->addWidget(item);
    items_.append(item);
    connect(item, &CustomPopupMenuItem::tapped, this, [this](const QVariant& value) {
        hide();
        emit chosen(value);
    });
    return item;
}

void CustomPopupMenu::popup(QWidget* anchor)
{
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QWidget* window = anchor->window();
    const int right = window->mapToGlobal(QPoint(window->width(), 0)).x();
    if (at.x() + width() > right)
        at.setX(std::max(window->mapToGlobal(QPoint(0, 0)).x(), right - width()));
    move(at);
    show();
}

void CustomPopupMenu::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    setFocus();
}

void CustomPopupMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        break;
    case Qt::Key_Down:
        moveFocus(1);
        break;
    case Qt::Key_Up:
        moveFocus(-1);
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

void CustomPopupMenu::moveFocus(int step)
{
    // From the entry with the focus (before the first one when none has it) to the next enabled one.
    qsizetype at = -1;
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i]->hasFocus())
            at = i;
    if (at < 0 && step < 0)
        at = items_.size();
    for (qsizetype i = at + step; i >= 0 && i < items_.size(); i += step) {
        if (items_[i]->isEnabled()) {
            items_[i]->setFocus();
            return;
        }
    }
}

} // namespace browser
