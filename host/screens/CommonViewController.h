#pragma once
// The base of the host's native screens: going back, hiding the navigation bar
// while a full-screen page (search, scanner) shows, and giving up with a
// message where a screen cannot go on. Main thread only.
#include "ui/ViewController.h"

class QColor;

// Paints the widget's own background in the colour (its children keep theirs,
// unlike a style sheet, which they would inherit).
void fillBackground(QWidget* widget, const QColor& color);

class CommonViewController : public ViewController {
    Q_OBJECT
public:
    using ViewController::ViewController;

    // Pops the top screen of this screen's navigation controller.
    void doBack(bool animated);
    // Shows the message and closes the screen: used where the screen cannot go
    // on (an invalid QR scheme, an unsupported target source).
    void promtAndFinish(const QString& message);
    void hideNavigation();
    void showNavigation();
};
