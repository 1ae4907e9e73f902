#pragma once
// A text laid out in lines the way the message list shows it: broken at word
// boundaries, and inside a word only where the word alone is wider than the
// line. Line breaks in the text start new lines. The bubbles are measured and
// drawn from the same layout, so what was measured is what is drawn. Main
// thread, as all painting is.
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

class QPainter;

class WrappedText {
public:
    WrappedText(const QFont& font, const QString& text, double width);
    WrappedText(const WrappedText&) = delete;
    WrappedText& operator=(const WrappedText&) = delete;

    // The widest line's width and the height of all lines.
    QSizeF size() const { return size_; }
    // The text of each line, in order (a break in the text ends a line, without it).
    QStringList lines() const;
    // Draws the lines with the painter's pen, the first at topLeft.
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    QTextLayout layout_;
    QSizeF size_;
};
