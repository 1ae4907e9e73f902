#pragma once
// A text laid out in lines the way the message list shows it: broken at word
// boundaries, and inside a word only where the word alone is wider than the
// line. Line breaks in the text start new lines. The bubbles are measured and
// drawn from the same layout, so what was measured is what is drawn. Main
// thread, as all painting is.
//
// Pictures (emoji) are laid out as one stand-in letter each, as wide as the
// picture and breaking like it, and drawn over it. The font engine reads a
// colour picture's image again each time it shapes one only to learn its
// width; each picture is shaped once per font here instead.
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

class QPainter;

class WrappedText {
public:
    WrappedText(const QFont& font, const QString& text, double width, bool keepShaped = false);
    WrappedText(const WrappedText&) = delete;
    WrappedText& operator=(const WrappedText&) = delete;

    // The widest line's width and the height of all lines.
    QSizeF size() const { return size_; }
    // The text of each line, in order (a break in the text ends a line, without it).
    QStringList lines() const;
    // Draws the lines with the painter's pen, the first at topLeft.
    void draw(QPainter& painter, const QPointF& topLeft) const;

    // The text laid out for drawing, shaped once and kept for the paints
    // after (the rows in sight are painted again at every scroll): valid
    // until the next call.
    static const WrappedText& forDrawing(const QFont& font, const QString& text, double width);

    // Forgets what every picture measured, as a program just started knows
    // nothing; how many pictures were shaped alone, and how many images of
    // pictures were drawn to be kept, since it started.
    static void forgetPictures();
    static int picturesShaped();
    static int picturesDrawn();

private:
    struct Picture {
        int at = 0; // the stand-in's place in the laid-out text
        QString text;
        double ascent = 0; // how far it reaches above and below its baseline
        double descent = 0;
        QPointF origin; // the left end of its baseline
    };
    QTextLayout layout_;
    QFont font_;
    QList<Picture> pictures_;
    QSizeF size_;
};
