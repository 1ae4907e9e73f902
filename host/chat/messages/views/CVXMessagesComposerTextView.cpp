#include "chat/messages/views/CVXMessagesComposerTextView.h"

#include "chat/face/EmojiUtil.h"
#include "ui/HostPalette.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

CVXMessagesComposerTextView::CVXMessagesComposerTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFont([] {
        QFont f;
        f.setPixelSize(16);
        return f;
    }());
    setStyleSheet(hostpalette::sheet(QStringLiteral("QTextEdit { background: @grey96; border: 0.5px solid @grey86B; "
                                                    "border-radius: 4px; color: @black; }")));
    document()->setDocumentMargin(6);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, placeHolderColor_);
    setPalette(p);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (changing_)
            return;
        changing_ = true;
        if (didChange)
            didChange();
        changing_ = false;
    });
}

bool CVXMessagesComposerTextView::hasText() const
{
    return !toPlainText().trimmed().isEmpty();
}

void CVXMessagesComposerTextView::select(int location, int length)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, location, this->length()));
    cursor.setPosition(qBound(0, location + length, this->length()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CVXMessagesComposerTextView::insertTextStr(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text, QTextCharFormat());
    setTextCursor(cursor);
}

void CVXMessagesComposerTextView::deleteTextStr(int location, int length)
{
    if (location < 0 || length == 0 || location + length > this->length())
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

QString CVXMessagesComposerTextView::composedText() const
{
    return EmojiUtil::plainString(document());
}

bool CVXMessagesComposerTextView::hasMarkedText() const
{
    const QTextBlock block = textCursor().block();
    return block.layout() && !block.layout()->preeditAreaText().isEmpty();
}

void CVXMessagesComposerTextView::setPlaceHolder(const QString& text)
{
    if (text == placeholderText())
        return;
    setPlaceholderText(text);
    ++redraws_;
}

void CVXMessagesComposerTextView::setPlaceHolderTextColor(const QColor& color)
{
    if (color == placeHolderColor_)
        return;
    placeHolderColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, color);
    setPalette(p);
    ++redraws_;
}

bool CVXMessagesComposerTextView::offer(int location, int length, const QString& replacement)
{
    return !shouldChangeText || shouldChangeText(location, length, replacement);
}

void CVXMessagesComposerTextView::keyPressEvent(QKeyEvent* event)
{
    const int location = cursorLocation();
    const int selected = selectionLength();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (offer(location, selected, QStringLiteral("\n")))
            QTextEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (selected > 0 || location == 0 || offer(location - 1, 1, QString()))
            QTextEdit::keyPressEvent(event);
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !offer(location, selected, event->text()))
        return;
    QTextEdit::keyPressEvent(event);
}

bool CVXMessagesComposerTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void CVXMessagesComposerTextView::insertFromMimeData(const QMimeData* source)
{
    if (shouldPaste && !shouldPaste())
        return;
    if (!source->hasText() || !offer(cursorLocation(), selectionLength(), source->text()))
        return;
    insertTextStr(source->text());
}
