#pragma once
// The banner carousel's page markers: one bar per page (10 by 2, corners of
// 4, 1 point around each), the shown page's bar opaque #201F22 and the others
// in the builder's colour; bars are named "pagination_<i>".
#include "kit/Palette.h"

#include <QColor>
#include <QWidget>

class CustomStockDotSwiperPaginationBuilder {
public:
    static constexpr int kFractionHintAbove = 20;

    explicit CustomStockDotSwiperPaginationBuilder(
        QColor color = palette::grey13Alpha30, QColor activeColor = palette::text, double size = 10, double space = 1)
        : color_(color)
        , activeColor_(activeColor)
        , size_(size)
        , space_(space)
    {
    }

    // A row as narrow as its bars; more than 20 pages only logs a hint.
    QWidget* build(int itemCount, int activeIndex, QWidget* parent = nullptr) const;
    QColor color() const { return color_; }

private:
    QColor color_;
    QColor activeColor_;
    // Taken as given and not read: the bars keep their fixed size and spacing.
    [[maybe_unused]] double size_;
    [[maybe_unused]] double space_;
};
