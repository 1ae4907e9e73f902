#pragma once
// The wallet's single-line text field: a row 44 high with 15 points inside
// at each side, corners of 6, on the background colour (#2D2C2E at 10 %
// unless given), holding a borderless field with the hint in 15 points (hint
// colour #C2C7D0 unless given). Obscured with "•" while hidden.
// Without a strength level the field is hidden while its own flag says so;
// when built hidden it has an eye toggle ("input.eye") that flips the flag and
// reports it. With a strength level the owner decides the hiding (no eye),
// and levels 1 to 3 show their label ("弱", "一般", "强", "input.strength")
// and picture. The field is "input.field".
#include "IconSwitch.h"
#include "kit/Palette.h"
#include "wallet/formatters/TextInputFormatter.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

class Input : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor kDefaultBackground = palette::hairline;
    static constexpr QColor kDefaultHint = palette::slate79;

    struct Options {
        bool isHide = false;
        QString hintText;
        TextInputFormatters inputFormatters;
        std::optional<Qt::InputMethodHints> keyboardType;
        std::optional<int> level;
        std::function<void(bool)> hideChanged;
        std::optional<QColor> background;
        std::optional<QColor> hintColor;
    };

    explicit Input(Options options, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QString text() const;
    void setText(const QString& text);
    bool isHidden() const { return isHide_; }
    // The owner's hide flag (with a strength level it decides the hiding).
    void setHide(bool hide);
    void setLevel(std::optional<int> level);
    static QString levelLabel(int level);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply();

    Options options_;
    bool isHide_;
    QLineEdit* field_ = nullptr;
    IconSwitch* eye_ = nullptr;
    QLabel* strength_ = nullptr;
    QLabel* strengthImage_ = nullptr;
};
