#include "ui/LimitedTextView.h"

#include "ui/HostPalette.h"
#include "ui/TextLimit.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QTextCursor>

LimitedTextView::LimitedTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    counter_ = new QLabel(this);
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counter_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("font-size: 12px; color: @grey60; background: transparent;")));
    counter_->setAttribute(Qt::WA_TransparentForMouseEvents);
    counter_->hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { enforceLimit(); });
}

void LimitedTextView::setup(const QString& placeHolder, int limitCount)
{
    setPlaceholderText(placeHolder);
    limit_ = limitCount;
    counter_->setObjectName(objectName() + QStringLiteral(".counter"));
    counter_->setVisible(limit_ > 0);
    setViewportMargins(0, 0, 0, limit_ > 0 ? 18 : 0);
    enforceLimit();
    placeCounter();
}

QString LimitedTextView::counterText() const
{
    return counter_->text();
}

QString LimitedTextView::cutToLimit(const QString& text, int limit)
{
    return limit <= 0 ? text : TextLimit::cut(text, limit);
}

void LimitedTextView::enforceLimit()
{
    if (cutting_)
        return;
    const QString text = toPlainText();
    if (limit_ > 0 && !composing_ && TextLimit::length(text) > limit_) {
        cutting_ = true;
        setPlainText(cutToLimit(text, limit_));
        moveCursor(QTextCursor::End);
        cutting_ = false;
    }
    counter_->setText(
        QStringLiteral("%1/%2").arg(qMin<qsizetype>(TextLimit::length(toPlainText()), limit_)).arg(limit_));
}

void LimitedTextView::inputMethodEvent(QInputMethodEvent* event)
{
    composing_ = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
    if (!composing_)
        enforceLimit();
}

void LimitedTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeCounter();
}

void LimitedTextView::placeCounter()
{
    // Right-aligned with the text, clear of a vertical scroll bar.
    const QRect text = viewport()->geometry();
    counter_->setGeometry(text.left(), height() - 20, text.width() - 4, 18);
    counter_->raise();
}
