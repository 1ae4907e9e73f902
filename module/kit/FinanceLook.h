#pragma once
// The finance pages' colours and the few drawing helpers they share: plain
// text labels, rounded cards, gradient bands, round spinners and the
// pull-down-to-refresh gesture of their lists (the kit's).
#include "kit/Palette.h"
#include "kit/Spinner.h"
#include "ui/PullToRefresh.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace finance {

namespace look {
inline const QColor kDarkBlue { palette::finance::darkBlue };
inline const QColor kBlue { palette::finance::blue };
inline const QColor kLightBlue { palette::finance::lightBlue };
inline const QColor kPurple { palette::finance::purple };
inline const QColor kLightPurple { palette::finance::lightPurple };
inline const QColor kDeepPurple { palette::finance::deepPurple };
inline const QColor kPalePurple { palette::finance::palePurple };
inline const QColor kGreen { palette::finance::green };
inline const QColor kRed { palette::finance::red };
inline const QColor kText { palette::finance::text };
inline const QColor kNearBlack { palette::finance::nearBlack };
inline const QColor kGrey { palette::finance::grey };
inline const QColor kDisabled { palette::finance::disabled };
inline const QColor kPageBlue { palette::finance::pageBlue };
inline const QColor kBorder { palette::finance::border };
} // namespace look

// A label of plain text (server texts never turn into markup).
QLabel* textLabel(const QString& text, const QColor& color, int size, int weight = 400, QWidget* parent = nullptr);
void styleLabel(QLabel* label, const QColor& color, int size, int weight = 400);

// One line of plain text, a figure say, set at its size where the row has
// room for it and smaller where the row is narrower (down to about half the
// size), so that a long amount never makes its page wider than the screen.
// Its height stays that of the full size. The text is set once. `smallest`
// (0: about half the size, never under 9) bounds how far it shrinks.
class FitLabel : public QLabel {
public:
    FitLabel(const QString& text, int size, QWidget* parent = nullptr, int smallest = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize hintAt(int pixelSize) const;
    void fit();

    int size_;
    int smallest_;
};
QLabel* fitLabel(const QString& text, const QColor& color, int size, int weight = 400, QWidget* parent = nullptr);
QString rgba(const QColor& color);

// A widget that paints a vertical gradient (or one colour) with optional rounded corners.
class GradientBox : public QWidget {
public:
    GradientBox(QList<QColor> colors, int radius = 0, QWidget* parent = nullptr);
    void setColors(QList<QColor> colors);
    void setBorder(const QColor& color)
    {
        border_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QColor> colors_;
    int radius_;
    QColor border_;
};

// The kit's spinner, turning while it is visible.
using Spinner = kit::Spinner;

// A size × size rounded box of one colour with `child` centred in it.
GradientBox* tintedBox(QWidget* child, const QColor& tint, int size, int radius, QWidget* parent);

// The loading and failure faces of a page body: a centred spinner
// ("<prefix>.spinner"), and an error icon over an optional title, the message
// ("<prefix>.errorMessage") and a button ("<prefix>.<buttonName>").
struct LoadFaces {
    QWidget* spinner = nullptr;
    QWidget* error = nullptr;
    QLabel* title = nullptr; // hidden until given a text
    QLabel* message = nullptr;
    QPushButton* button = nullptr;
};
LoadFaces loadFaces(
    const QString& prefix, const QString& buttonName, const QColor& accent, std::function<void()> onButton);

// A page body of three faces in a stack: the spinner (index 0), the error
// view (1), and a scrolling column on the pale page colour (2), which a pull
// refreshes (onButton again) when `pullRefreshes`. The column is "<prefix>.content".
struct PageBody {
    QStackedWidget* stack = nullptr;
    LoadFaces faces;
    QScrollArea* scroll = nullptr;
    QVBoxLayout* column = nullptr;
};
PageBody pageBody(const QString& prefix, const QString& buttonName, std::function<void()> onButton, bool pullRefreshes,
    QWidget* parent);

// The finance pages' floating snack bar: the text for one second over the
// widget's window, in place of any message still showing there.
void showSnack(QWidget* context, const QString& text, qint64 durationMs = 1000, const QColor& background = {});

// A tap anywhere on the widget (its children that take no taps included) runs onTap.
void onTap(QWidget* widget, std::function<void()> tap);

} // namespace finance
