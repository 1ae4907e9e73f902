#pragma once
// Saves what a view (any widget, shown or not) looks like as a PNG, for a
// person to check a screen. Main thread only.
#include <QImage>
#include <QString>

class QWidget;

class Screenshot {
public:
    // The view rendered at its current size (times the device pixel ratio).
    static QImage grab(QWidget* view);
    // Renders the view into a PNG file at path, making missing folders.
    // False (with a log line) when the view is null or the file cannot be written.
    static bool saveViewAsPng(QWidget* view, const QString& path);
};
