#pragma once
// The kit's submit button: a rounded box with a one-line title that shrinks in
// steps of 1 (down to size 2) until it fits, then ends with an ellipsis, or
// with a content of the screen's own (its child) in place of the title. A
// button without a tap callback is disabled and shows the disabled fill.
// Colours left out come from the theme; the screen names each button.
#include "ThemeColorData.h"

#include <QColor>
#include <QPushButton>
#include <functional>
#include <optional>

namespace kit {

struct SubmitButtonStyle {
    QString title;
    double titleSize = FontSize::headline;
    int height = 48;
    std::function<void()> onTap;
    // The theme's white when invalid.
    QColor textColor;
    std::optional<QColor> color;
    double radius = Radius::box;
    bool showBorder = false;
    QColor borderColor = Qt::transparent;
    // Shown centred in place of the title when given; the button owns it.
    QWidget* child = nullptr;
};

class SubmitButton : public QPushButton {
public:
    static constexpr int kSidePadding = 24;

    explicit SubmitButton(SubmitButtonStyle style, QWidget* parent = nullptr);

    const SubmitButtonStyle& style() const { return style_; }
    QColor fillColor() const;
    // The fill without a tap callback (the theme's disabled fill until set).
    void setDisabledColor(const QColor& color);
    // The border's width when shown (1.5 until set).
    void setBorderWidth(double width);
    double borderWidth() const { return borderWidth_; }
    int shownTitleSize() const { return shownSize_; }
    QString shownTitle() const { return shownTitle_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitTitle();

    SubmitButtonStyle style_;
    std::optional<QColor> disabledColor_;
    double borderWidth_ = 1.5;
    int shownSize_ = 16;
    QString shownTitle_;
};

SubmitButton* primarySubmitButton(std::function<void()> onTap, const QString& title, QWidget* parent = nullptr);
SubmitButton* whiteSubmitButton(std::function<void()> onTap, const QString& title,
    std::optional<QColor> color = std::nullopt, std::optional<int> height = std::nullopt,
    std::optional<double> titleSize = std::nullopt, QWidget* parent = nullptr);

} // namespace kit
