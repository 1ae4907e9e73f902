#include "LetterIndexBar.h"

#include "CompanionLook.h"
#include "ContactsDirectory.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace companions {

LetterIndexBar::LetterIndexBar(const ContactsDirectory& directory, QWidget* parent)
    : QWidget(parent)
    , directory_(directory)
{
    setFixedWidth(ContactsDirectory::kIndexWidth);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void LetterIndexBar::setHighlighted(const QString& letter)
{
    if (letter != highlighted_) {
        highlighted_ = letter;
        update();
    }
}

void LetterIndexBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double h = height();
    const double c = directory_.cellHeight(h);
    double top = directory_.indexTop(h);
    for (const QString& letter : directory_.letters()) {
        const bool on = letter == highlighted_;
        QFont f = font();
        f.setPixelSize(on ? 13 : 11);
        f.setBold(on);
        p.setFont(f);
        p.setPen(on ? CompanionLook::get().accent : kit::CTheme::of(this).secondaryText());
        p.drawText(QRectF(0, top, width(), c), Qt::AlignCenter, letter);
        top += c;
    }
}

void LetterIndexBar::mousePressEvent(QMouseEvent* event)
{
    pressY_ = event->position().y();
    dragging_ = false;
    if (onTouch)
        onTouch(pressY_, false);
}

void LetterIndexBar::mouseMoveEvent(QMouseEvent* event)
{
    const double y = event->position().y();
    // A finger never lies quite still: only a move past the drag distance is a drag.
    if (!dragging_ && std::abs(y - pressY_) < QApplication::startDragDistance())
        return;
    dragging_ = true;
    if (onTouch)
        onTouch(y, true);
}

void LetterIndexBar::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_)
        return;
    dragging_ = false;
    if (onRelease)
        onRelease();
}

LetterBubble::LetterBubble(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(80, 80);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LetterBubble::setLetter(const QString& letter)
{
    letter_ = letter;
    update();
}

void LetterBubble::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w - 12, h), 12, 12);
    QPainterPath point;
    point.moveTo(w - 12, h / 2 - 10);
    point.lineTo(w, h / 2);
    point.lineTo(w - 12, h / 2 + 10);
    point.closeSubpath();
    p.fillPath(path.united(point), CompanionLook::get().bubble);
    QFont f = font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette::white);
    p.drawText(QRectF(0, 0, w - 12, h), Qt::AlignCenter, letter_);
}

} // namespace companions
