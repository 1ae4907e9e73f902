#pragma once
// The colour dialog of the colour setting rows: a palette square of
// saturation and value under the hue of the slider below it, the picked
// colour's swatch and its values as RGB, HSV or HSL. It has no buttons:
// every change of the colour goes to `changed` at once (a drag writes many),
// and a tap outside (or Escape) closes it. It starts at white. Named "colourPicker"; its
// parts "colourPicker.palette", "colourPicker.hue", "colourPicker.swatch",
// "colourPicker.labels" (the RGB/HSV/HSL choice), "colourPicker.name<i>" and
// "colourPicker.value<i>" for the three values. UI thread only.
#include "dapp/browser/ColourPicker.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;

namespace browser {

class ColourPickerDialog : public QWidget {
    Q_OBJECT
public:
    // The picker's width; the palette is 0.8 of it high.
    static constexpr int kWidth = 300;

    explicit ColourPickerDialog(std::function<void(const QColor& colour)> changed, QWidget* parent = nullptr);
    const ColourPicker& picker() const { return picker_; }
    // Where the user put the palette's cursor or the slider's thumb.
    void pickAt(const QPointF& point);
    void pickHueAt(double x);

    // Shows the dialog over the navigator holding `context`; ends when it closes.
    static QCoro::Task<void> open(QWidget* context, std::function<void(const QColor& colour)> changed);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void changed();
    void showValues();

    std::function<void(const QColor& colour)> changed_;
    ColourPicker picker_;
    QColor shown_ = picker_.colour();
    QWidget* palette_;
    QWidget* hue_;
    QWidget* swatch_;
    QComboBox* labels_;
    QLabel* names_[3];
    QLabel* values_[3];
};

} // namespace browser
