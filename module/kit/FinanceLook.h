#pragma once
// The finance pages' colours and the few drawing helpers they share: plain
// text labels, rounded cards, gradient bands, round spinners and the
// pull-down-to-refresh gesture of their lists (the kit's).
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
inline const QColor kDarkBlue { 0x1E, 0x3A, 0x8A };
inline const QColor kBlue { 0x1E, 0x40, 0xAF };
inline const QColor kLightBlue { 0x3B, 0x82, 0xF6 };
inline const QColor kPurple { 0x7C, 0x3A, 0xED };
inline const QColor kLightPurple { 0x8B, 0x5C, 0xF6 };
inline const QColor kDeepPurple { 0x6D, 0x28, 0xD9 };
inline const QColor kPalePurple { 0xF5, 0xF3, 0xFF };
inline const QColor kGreen { 0x10, 0xB9, 0x81 };
inline const QColor kRed { 0xEF, 0x44, 0x44 };
inline const QColor kText { 0x33, 0x41, 0x55 };
inline const QColor kNearBlack { 0x0F, 0x17, 0x2A };
inline const QColor kGrey { 0x64, 0x74, 0x8B };
inline const QColor kDisabled { 0xCB, 0xD5, 0xE1 };
inline const QColor kPageBlue { 0xF0, 0xF5, 0xFF };
inline const QColor kBorder { 0xE2, 0xE8, 0xF0 };
} // namespace look

// A label of plain text (server texts never turn into markup).
QLabel* textLabel(const QString& text, const QColor& color, int size, int weight = 400, QWidget* parent = nullptr);
void styleLabel(QLabel* label, const QColor& color, int size, int weight = 400);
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
