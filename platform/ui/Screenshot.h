#pragma once
// Saves what a view (any widget, shown or not) looks like as a PNG, for a
// person to check a screen. Main thread only.
#include <QImage>
#include <QString>

class QWidget;

class Screenshot {
public:
    // A part drawn late (a web page, whose frames come from its renderer)
    // carries this property, true, until it has drawn what it shows.
    static constexpr char kDrawingProperty[] = "screenshotPending";
    // Whether a shown part of the view is still drawing: a picture taken
    // now would miss it, so whoever takes one waits (within a bound).
    static bool drawing(QWidget* view);

    // The view rendered at its current size (times the device pixel ratio).
    static QImage grab(QWidget* view);
    // Renders the view into a PNG file at path, making missing folders.
    // False (with a log line) when the view is null or the file cannot be written.
    static bool saveViewAsPng(QWidget* view, const QString& path);
};
