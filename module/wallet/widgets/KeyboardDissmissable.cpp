#include "KeyboardDissmissable.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

KeyboardDissmissable::KeyboardDissmissable(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child->setParent(this);
    layout->addWidget(child);
    // Presses anywhere in the window reach the filter before their target.
    qApp->installEventFilter(this);
}

bool KeyboardDissmissable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !(target == this || isAncestorOf(target)))
        return false;
    // A press on a text field keeps (or moves) the keyboard to that field.
    for (QWidget* w = target; w && w != this; w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return false;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    return false;
}
